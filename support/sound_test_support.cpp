#include "support/sound_test_support.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace yubimaru::test {

void writeToneWav(const std::filesystem::path& path, const ToneShape& tone) {
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = tone.format != 0 ? tone.format : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    const auto frames = static_cast<std::size_t>(std::lround(tone.seconds * tone.rate));
    std::vector<float> samples(frames * static_cast<std::size_t>(tone.channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * tone.frequency * static_cast<double>(i) / tone.rate;
        const auto value = static_cast<float>(tone.amplitude * std::sin(phase));
        std::fill_n(samples.begin() + static_cast<std::ptrdiff_t>(i) * tone.channels, tone.channels, value);
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

SinkRecorder::SinkRecorder() {
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, rate, 1};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.fragsize =
        static_cast<std::uint32_t>(pa_usec_to_bytes(std::chrono::microseconds(blockLength).count(), &sampleFormat));
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "yubimaru-tests", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "sink monitor",
                                      &sampleFormat, nullptr, &buffer, &error);
    if (!stream) throw std::runtime_error(std::string("cannot record the sink: ") + pa_strerror(error));
    thread_ = std::thread(&SinkRecorder::run, this, stream);
    const auto giveUp = Clock::now() + std::chrono::seconds(3);
    while (!started_ && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SinkRecorder::~SinkRecorder() { stop(); }

void SinkRecorder::run(void* opaque) {
    auto* stream = static_cast<pa_simple*>(opaque);
    std::vector<float> block(static_cast<std::size_t>(rate * blockLength.count() / 1000));
    int error = 0;
    while (!stop_) {
        if (pa_simple_read(stream, block.data(), block.size() * sizeof(float), &error) < 0) break;
        float peak = 0;
        for (const float sample : block) peak = std::max(peak, std::abs(sample));
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back({Clock::now(), peak});
        }
        started_ = true;
    }
    pa_simple_free(stream);
}

std::vector<RecordedBlock> SinkRecorder::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return blocks_;
}

std::chrono::milliseconds durationWithin(const std::vector<RecordedBlock>& blocks, float low, float high) {
    const auto count = std::count_if(blocks.begin(), blocks.end(),
                                     [&](const RecordedBlock& b) { return b.peak >= low && b.peak < high; });
    return SinkRecorder::blockLength * count;
}

Clock::time_point firstAtLeast(const std::vector<RecordedBlock>& blocks, float level) {
    const auto found =
        std::find_if(blocks.begin(), blocks.end(), [&](const RecordedBlock& b) { return b.peak >= level; });
    return found == blocks.end() ? Clock::time_point::max() : found->arrived;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        hadValue_ = true;
        oldValue_ = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadValue_) {
        setenv(name_.c_str(), oldValue_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "yubimaru-sound.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace yubimaru::test
