# Tests of the results windows, run on Qt's offscreen platform. Included from
# tests/windows/CMakeLists.txt.
foreach(test statistics_window_test ranking_window_test)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp)
  target_link_libraries(${test} PRIVATE yubimaru_windows yubimaru_core Qt6::Widgets Qt6::Test GTest::gtest)
  gtest_discover_tests(${test} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS windows)
endforeach()
