# Tests of WAV playback, run against a private PulseAudio server with a null sink.
# Included from tests/platform/CMakeLists.txt.
add_executable(sound_tests
  ${CMAKE_CURRENT_LIST_DIR}/sound_player_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_clip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_test_support.cpp
)
target_compile_definitions(sound_tests PRIVATE YUBIMARU_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_libraries(sound_tests PRIVATE
  yubimaru_sound PkgConfig::SNDFILE PkgConfig::PULSE_SIMPLE GTest::gtest_main)
# The whole executable runs inside one private server; the wrapper starts and stops it.
add_test(NAME sound_tests
  COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with_pulseaudio.sh $<TARGET_FILE:sound_tests>)
set_tests_properties(sound_tests PROPERTIES TIMEOUT 120 LABELS sound)
