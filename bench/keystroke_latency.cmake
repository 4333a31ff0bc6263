# Keystroke latency benchmark: the real main window on Qt's offscreen platform.
# Run by hand: build/<folder>/bench/keystroke_latency [hits]. Included from bench/CMakeLists.txt.
if(NOT TARGET yubimaru_windows)
  return()
endif()
add_executable(keystroke_latency
  ${CMAKE_CURRENT_LIST_DIR}/keystroke_latency.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_window.h
)
target_compile_definitions(keystroke_latency PRIVATE YUBIMARU_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_libraries(keystroke_latency PRIVATE yubimaru_windows Qt6::Widgets)
