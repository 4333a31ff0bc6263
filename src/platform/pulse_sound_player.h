#pragma once
// SoundPlayer on PulseAudio (also PipeWire through its PulseAudio service): one worker thread
// reads and decodes the files with libsndfile, keeps the decoded sounds, and streams them over
// one kept-open connection. The calling thread never touches a file. Both libraries are loaded
// by the worker when the first sound plays, not at start-up.

#include <memory>
#include <string>
#include <thread>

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
    // until the sound has been read and played, but never longer than its length plus two seconds
    // from the call, so a hung sound server or a slow disk cannot freeze the caller; a file that
    // is refused (missing, damaged, too long) returns as soon as the worker has looked at it.
    // Call from one thread.
    void play(const std::string& path, bool wait) override;

private:
    std::shared_ptr<PlaybackQueue> queue_;  // shared so a worker stuck on a hung server may outlive us
    std::thread worker_;
};

}  // namespace yubimaru
