# Sound latency benchmark; needs the private server of tests/support/with_pulseaudio.sh to run.
# Included from bench/CMakeLists.txt.
if(NOT TARGET yubimaru_sound)
  return()
endif()
add_executable(sound_latency
  ${CMAKE_CURRENT_LIST_DIR}/sound_latency.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/sound_test_support.cpp
)
target_include_directories(sound_latency PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
target_compile_definitions(sound_latency PRIVATE YUBIMARU_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_libraries(sound_latency PRIVATE yubimaru_sound PkgConfig::SNDFILE PkgConfig::PULSE_SIMPLE)
