# Clock fidelity benchmark: the run clocks of the real main window against the wall clock.
# Run by hand: build/<folder>/bench/clock_fidelity [seconds]. Included from bench/CMakeLists.txt.
if(NOT TARGET yubimaru_windows)
  return()
endif()
find_package(Threads REQUIRED)
add_executable(clock_fidelity
  ${CMAKE_CURRENT_LIST_DIR}/clock_fidelity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_window.h
)
target_compile_definitions(clock_fidelity PRIVATE YUBIMARU_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_libraries(clock_fidelity PRIVATE yubimaru_windows Qt6::Widgets Threads::Threads)
