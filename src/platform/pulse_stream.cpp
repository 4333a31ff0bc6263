#include "platform/pulse_stream.h"

#include <pulse/channelmap.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdint>

#include "platform/loaded_library.h"

namespace yubimaru {

namespace {

// The server's buffer for the stream. Small, so a sound starts soon after it is written and a
// cancelled sound stops within a few blocks; large enough not to run dry on a busy machine.
constexpr pa_usec_t bufferedUsec = 40'000;
// Written per call, so a cancel request is noticed between blocks.
constexpr int blocksPerSecond = 100;

// The client libraries, loaded when the first sound opens a stream: linked, they would bring
// libsndfile and its codec libraries, D-Bus and systemd's library into every start-up.
struct PulseLibrary {
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_drain) simpleDrain = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_sample_spec_valid) sampleSpecValid = nullptr;
    decltype(&pa_usec_to_bytes) usecToBytes = nullptr;
    decltype(&pa_channel_map_init_extend) channelMapInitExtend = nullptr;
};

PulseLibrary loadPulse() {
    QLibrary simple("pulse-simple", 0);  // libpulse-simple.so.0
    QLibrary pulse("pulse", 0);
    simple.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    pulse.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    PulseLibrary functions;
    if (takeFunction(simple, "pa_simple_new", functions.simpleNew) &&
        takeFunction(simple, "pa_simple_write", functions.simpleWrite) &&
        takeFunction(simple, "pa_simple_drain", functions.simpleDrain) &&
        takeFunction(simple, "pa_simple_flush", functions.simpleFlush) &&
        takeFunction(simple, "pa_simple_free", functions.simpleFree) &&
        takeFunction(pulse, "pa_sample_spec_valid", functions.sampleSpecValid) &&
        takeFunction(pulse, "pa_usec_to_bytes", functions.usecToBytes) &&
        takeFunction(pulse, "pa_channel_map_init_extend", functions.channelMapInitExtend)) {
        return functions;
    }
    return {};
}

// The functions; all null when the libraries cannot be loaded (no stream opens then).
const PulseLibrary& pulse() {
    static const PulseLibrary loaded = loadPulse();
    return loaded;
}

}  // namespace

void PulseStream::play(const SoundClip& clip, const std::atomic<bool>& cancel) {
    if (clip.frames() == 0) return;
    // A kept stream that fails on its first write was most likely dropped by a restarted server:
    // one more try on a fresh connection.
    const bool reused = isOpen() && rate_ == clip.rate && channels_ == clip.channels;
    if (stream(clip, cancel) == Outcome::FailedAtStart && reused) stream(clip, cancel);
}

PulseStream::Outcome PulseStream::stream(const SoundClip& clip, const std::atomic<bool>& cancel) {
    if (isOpen() && (rate_ != clip.rate || channels_ != clip.channels)) close();
    if (!isOpen() && !open(clip.rate, clip.channels)) return Outcome::FailedAtStart;

    int error = 0;
    const std::size_t blockFrames = static_cast<std::size_t>(std::max(1, clip.rate / blocksPerSecond));
    const std::size_t frames = clip.frames();
    for (std::size_t at = 0; at < frames; at += blockFrames) {
        if (cancel) {
            pulse().simpleFlush(stream_, &error);
            return Outcome::Cancelled;
        }
        const std::size_t count = std::min(blockFrames, frames - at) * static_cast<std::size_t>(clip.channels);
        const float* data = clip.samples.data() + at * static_cast<std::size_t>(clip.channels);
        if (pulse().simpleWrite(stream_, data, count * sizeof(float), &error) < 0) {
            close();
            return at == 0 ? Outcome::FailedAtStart : Outcome::Failed;
        }
    }
    // Returns once the server has played everything written: the end of the sound.
    if (pulse().simpleDrain(stream_, &error) < 0) {
        close();
        return Outcome::Failed;
    }
    return Outcome::Played;
}

bool PulseStream::open(int rate, int channels) {
    if (rate <= 0 || channels <= 0 || channels > static_cast<int>(PA_CHANNELS_MAX)) return false;
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate),
                                      static_cast<std::uint8_t>(channels)};
    if (!pulse().simpleNew || !pulse().sampleSpecValid(&sampleFormat)) return false;

    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pulse().usecToBytes(bufferedUsec, &sampleFormat));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);

    // The server names channel layouts only up to six channels; the rest are kept as extra ones,
    // where the server alone would refuse the stream.
    pa_channel_map layout{};
    pulse().channelMapInitExtend(&layout, static_cast<unsigned>(channels), PA_CHANNEL_MAP_DEFAULT);

    int error = 0;
    stream_ = pulse().simpleNew(nullptr, "ゆびまる", PA_STREAM_PLAYBACK, nullptr, "効果音", &sampleFormat, &layout,
                                &buffer, &error);
    if (!stream_) return false;
    rate_ = rate;
    channels_ = channels;
    return true;
}

void PulseStream::close() {
    if (stream_) pulse().simpleFree(stream_);
    stream_ = nullptr;
    rate_ = 0;
    channels_ = 0;
}

}  // namespace yubimaru
