# The real program on a real X display: tests that start the yubimaru binary under Xvfb with a
# private PulseAudio server, type into it with real X key events (xdotool), read what it shows
# from the screen and check what it plays and the "Key.conf" it writes. Included from
# tests/windows/CMakeLists.txt.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(WARNING "python3 not found: the real-window tests of the program are not run")
  return()
endif()

foreach(test road_timed_run_test road_real_keys_test x11_keyboard_test)
  add_test(NAME ${test}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with_pulseaudio.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with_xvfb.sh
            ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/${test}.py
            $<TARGET_FILE:yubimaru> ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(${test} PROPERTIES TIMEOUT 180 LABELS "x11;sound")
endforeach()
