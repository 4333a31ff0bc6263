#pragma once
// SoundPlayer on PulseAudio (also PipeWire through its PulseAudio service): files are decoded
// once with libsndfile and streamed by one worker thread over one kept-open connection.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/sound_clip.h"
#include "practice/sound_player.h"

namespace yubimaru {

struct PlaybackQueue;  // requests and progress shared with the worker thread

class PulseSoundPlayer final : public SoundPlayer {
public:
    PulseSoundPlayer();
    ~PulseSoundPlayer() override;
    PulseSoundPlayer(const PulseSoundPlayer&) = delete;
    PulseSoundPlayer& operator=(const PulseSoundPlayer&) = delete;

    // A new sound replaces one still playing. With wait, the calling thread blocks (no events run)
    // until the sound has been played, but never longer than its length plus two seconds, so a
    // hung sound server cannot freeze the caller. Call from one thread.
    void play(const std::string& path, bool wait) override;

private:
    struct CachedClip {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const SoundClip> clip;  // null for a file that does not decode
    };

    std::shared_ptr<const SoundClip> clipFor(const std::string& path);

    std::unordered_map<std::string, CachedClip> clips_;
    std::shared_ptr<PlaybackQueue> queue_;  // shared so a worker stuck on a hung server may outlive us
    std::thread worker_;
};

}  // namespace yubimaru
