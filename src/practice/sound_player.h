#pragma once
// WAV playback as the drill needs it: a miss sound that holds the drill until it has
// finished, and a record fanfare that plays on while the program goes on.

#include <string>

namespace yubimaru {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the WAV file at path. With wait, returns once it has finished playing. A missing
    // or damaged file, or no sound server, is silent: playback never reports an error.
    virtual void play(const std::string& path, bool wait) = 0;
};

}  // namespace yubimaru
