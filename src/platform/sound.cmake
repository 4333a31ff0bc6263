# WAV playback: libsndfile decodes, PulseAudio plays. No Qt. Included from src/platform/CMakeLists.txt.
find_package(Threads REQUIRED)
add_library(yubimaru_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sound_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_sound_player.cpp
)
target_include_directories(yubimaru_sound PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(yubimaru_sound
  PUBLIC Threads::Threads
  PRIVATE PkgConfig::SNDFILE PkgConfig::PULSE_SIMPLE
)
