#include "platform/sound_clip.h"

#include <sndfile.h>

#include <algorithm>

namespace yubimaru {

namespace {

constexpr sf_count_t maxSeconds = 60;
constexpr sf_count_t framesPerRead = 4096;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

std::chrono::nanoseconds SoundClip::length() const {
    if (rate <= 0) return {};
    return std::chrono::nanoseconds(static_cast<long long>(frames()) * 1'000'000'000LL / rate);
}

std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file || info.samplerate <= 0 || info.channels <= 0) return nullptr;

    auto clip = std::make_shared<SoundClip>();
    clip->rate = info.samplerate;
    clip->channels = info.channels;
    // The frame count in the header may be wrong in a damaged file: read to the real end instead.
    const sf_count_t maxFrames = maxSeconds * info.samplerate;
    std::vector<float> buffer(static_cast<std::size_t>(framesPerRead * info.channels));
    sf_count_t total = 0;
    while (total < maxFrames) {
        const sf_count_t wanted = std::min(framesPerRead, maxFrames - total);
        const sf_count_t got = sf_readf_float(file.get(), buffer.data(), wanted);
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), buffer.begin(), buffer.begin() + got * info.channels);
        total += got;
    }
    if (total == 0) return nullptr;
    return clip;
}

}  // namespace yubimaru
