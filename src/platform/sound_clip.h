#pragma once
// A sound file decoded into memory, ready to stream to the sound server.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace yubimaru {

// Interleaved float samples in [-1, 1] at the file's own rate and channel count.
struct SoundClip {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    std::chrono::nanoseconds length() const;
};

// Decodes any file libsndfile reads (WAV in all its encodings among others). Returns null for a
// missing, unreadable or empty file. Audio past the first minute is dropped, so a damaged header
// cannot make it read without end.
std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path);

}  // namespace yubimaru
