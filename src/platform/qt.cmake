# The Qt-facing platform code: key events as Windows key codes, the stand-in fonts, and
# the operating system's stop requests. Included from src/platform/CMakeLists.txt.
add_library(yubimaru_platform_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/key_codes.h
  ${CMAKE_CURRENT_LIST_DIR}/key_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts.h
  ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.h
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp
)
set_target_properties(yubimaru_platform_qt PROPERTIES AUTOMOC ON)
target_include_directories(yubimaru_platform_qt PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(yubimaru_platform_qt PUBLIC Qt6::Gui)
