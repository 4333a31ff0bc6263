#pragma once
// One PulseAudio playback stream (pa_simple), kept open from one sound to the next so a sound
// starts without a new connection. Used by one thread at a time; its calls may block.

#include <atomic>

#include "platform/sound_clip.h"

struct pa_simple;

namespace yubimaru {

class PulseStream {
public:
    PulseStream() = default;
    ~PulseStream() { close(); }
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Plays the clip to its end and returns once the server has played it, or earlier when
    // cancel is set, dropping what is still queued. Connects (again) as needed; any failure of the
    // server only ends the sound early.
    void play(const SoundClip& clip, const std::atomic<bool>& cancel);

    bool isOpen() const { return stream_ != nullptr; }
    void close();

private:
    enum class Outcome { Played, Cancelled, FailedAtStart, Failed };

    bool open(int rate, int channels);
    Outcome stream(const SoundClip& clip, const std::atomic<bool>& cancel);

    pa_simple* stream_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace yubimaru
