# Tests of the Qt-facing platform code. Included from tests/platform/CMakeLists.txt.
add_executable(key_codes_test ${CMAKE_CURRENT_LIST_DIR}/key_codes_test.cpp)
target_link_libraries(key_codes_test PRIVATE yubimaru_platform_qt yubimaru_core GTest::gtest_main)
gtest_discover_tests(key_codes_test DISCOVERY_MODE PRE_TEST PROPERTIES LABELS platform)

# Fonts need a running application; the offscreen platform gives one without a display.
add_executable(fonts_test ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp)
target_link_libraries(fonts_test PRIVATE yubimaru_platform_qt GTest::gtest)
gtest_discover_tests(fonts_test DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS platform)
