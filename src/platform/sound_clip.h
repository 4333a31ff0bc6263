#pragma once
// A sound file decoded into memory, ready to stream to the sound server, and the few decoded
// files kept for the next time they play.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace yubimaru {

// Longer or larger sounds are refused like a damaged file: the program's sounds are short, and a
// wrong file in their place must not hold the drill or the memory for minutes.
constexpr std::chrono::seconds maxClipLength{10};
constexpr std::size_t maxClipBytes = std::size_t{16} << 20;

void* mapPages(std::size_t bytes);
void unmapPages(void* pages, std::size_t bytes) noexcept;

// Memory straight from the system's page mapper. Freed pages go back to the system at once,
// where the C library might keep a freed block of a few megabytes for later use.
template <typename T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <typename U>
    explicit PageAllocator(const PageAllocator<U>& /*other*/) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(mapPages(count * sizeof(T))); }
    void deallocate(T* pages, std::size_t count) noexcept { unmapPages(pages, count * sizeof(T)); }
    friend bool operator==(const PageAllocator& /*a*/, const PageAllocator& /*b*/) { return true; }
};

// Interleaved float samples in [-1, 1] at the file's own rate and channel count.
struct SoundClip {
    int rate = 0;
    int channels = 0;
    std::vector<float, PageAllocator<float>> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    std::chrono::nanoseconds length() const;
};

// Decodes any file libsndfile reads (WAV in all its encodings among others). Returns null for a
// missing, unreadable or empty file, and for one past maxClipLength or maxClipBytes. The length in
// the header is checked first, and again while decoding, as a damaged or streamed file's header
// may understate it; never more than maxClipBytes of samples are held.
std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path);

// Decoded clips by path, each decoded again once its file changes on disk (its time or size).
// Holds the clips of the last few paths played; an entry whose file changed or went away is
// dropped before anything else is read, so an old and a new version are never held together.
class SoundClipCache {
public:
    explicit SoundClipCache(std::size_t paths) : capacity_(paths) {}

    // The clip of the file at path; null for a file that is missing or refused.
    std::shared_ptr<const SoundClip> clipFor(const std::string& path);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string path;
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const SoundClip> clip;  // null for a file that does not decode
    };

    std::size_t capacity_;
    std::vector<Entry> entries_;  // the most recently played first
};

}  // namespace yubimaru
