#pragma once
// Helpers for tests and benchmarks that play real sound into the private PulseAudio server of
// tests/support/with_pulseaudio.sh: test WAV files, and a recorder of what reaches the sink.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace yubimaru::test {

using Clock = std::chrono::steady_clock;

struct ToneShape {
    int rate = 44100;
    int channels = 1;
    int format = 0;  // libsndfile format; 0 means 16-bit PCM WAV
    double seconds = 0.3;
    double amplitude = 0.5;
    double frequency = 440;
};

// Writes a steady sine tone (no fades, so its start and end are sharp in a recording).
void writeToneWav(const std::filesystem::path& path, const ToneShape& tone);

// Loudest sample of each few-millisecond block, with the time the block arrived.
struct RecordedBlock {
    Clock::time_point arrived;
    float peak = 0;
};

// Records the default sink's monitor (everything played to the sink) on a thread of its own.
class SinkRecorder {
public:
    static constexpr std::chrono::milliseconds blockLength{5};
    static constexpr int rate = 44100;

    SinkRecorder();  // starts recording and returns once blocks arrive; throws if it cannot
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    std::vector<RecordedBlock> stop();

private:
    void run(void* opaque);  // opaque: the pa_simple stream to read

    std::atomic<bool> stop_{false};
    std::atomic<bool> started_{false};
    std::mutex mutex_;
    std::vector<RecordedBlock> blocks_;
    std::thread thread_;
};

// Time covered by blocks whose peak lies in [low, high).
std::chrono::milliseconds durationWithin(const std::vector<RecordedBlock>& blocks, float low, float high);
// Arrival of the first block whose peak reaches level, or nullopt-like time_point::max().
Clock::time_point firstAtLeast(const std::vector<RecordedBlock>& blocks, float level);

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

double millisecondsSince(Clock::time_point start);

}  // namespace yubimaru::test
