#pragma once
// Sound players for tests that need no sound server: one that writes down what it was asked
// to play, and one that stays silent.

#include <string>
#include <vector>

#include "practice/sound_player.h"

namespace yubimaru::testing {

struct PlayedSound {
    std::string path;
    bool wait;
    bool operator==(const PlayedSound&) const = default;
};

class RecordingSound : public SoundPlayer {
public:
    std::vector<PlayedSound> played;
    void play(const std::string& path, bool wait) override { played.push_back({path, wait}); }
};

class SilentSound : public SoundPlayer {
public:
    void play(const std::string&, bool) override {}
};

}  // namespace yubimaru::testing
