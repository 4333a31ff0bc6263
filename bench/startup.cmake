# Start-up benchmark: the program against a bare Qt window under Xvfb, timed from outside.
# Run by hand: bench/startup.sh build/<folder>. Included from bench/CMakeLists.txt.
if(NOT TARGET yubimaru)
  return()
endif()
find_package(X11 REQUIRED)
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
add_executable(startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(startup_probe PRIVATE X11::X11)
