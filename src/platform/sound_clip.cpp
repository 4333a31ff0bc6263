#include "platform/sound_clip.h"

#include <sndfile.h>
#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/loaded_library.h"

namespace yubimaru {

namespace {

// Decoded per read into a small buffer, so a file with many channels cannot make it large.
constexpr std::size_t bytesPerRead = std::size_t{64} << 10;

// libsndfile, loaded the first time a sound is decoded (on the sound thread) rather than linked:
// linked, it brings its codec libraries (FLAC, Vorbis, Opus, MP3) into every start-up, before
// the window can paint.
struct Sndfile {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_readf_float) readFloat = nullptr;
    decltype(&sf_close) close = nullptr;
};

Sndfile loadSndfile() {
    QLibrary library("sndfile", 1);  // libsndfile.so.1
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    Sndfile functions;
    if (takeFunction(library, "sf_open", functions.open) &&
        takeFunction(library, "sf_readf_float", functions.readFloat) &&
        takeFunction(library, "sf_close", functions.close)) {
        return functions;
    }
    return {};
}

// The library's functions; all null when it cannot be loaded (no sound then decodes).
const Sndfile& sndfile() {
    static const Sndfile loaded = loadSndfile();
    return loaded;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sndfile().close(file); }
};

// The most frames a clip of this shape may hold.
sf_count_t frameLimit(const SF_INFO& info) {
    const auto bySize =
        static_cast<sf_count_t>(maxClipBytes / (sizeof(float) * static_cast<std::size_t>(info.channels)));
    const auto byLength = static_cast<sf_count_t>(maxClipLength.count()) * info.samplerate;
    return std::min(bySize, byLength);
}

// The frame count a header states, or -1 where it states none (a stream written without seeking
// back leaves the largest count).
sf_count_t statedFrames(const SF_INFO& info) {
    return info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
}

// Reads the whole file into clip.samples; false once it passes limit frames. The vector grows
// by doubling but never past the limit, starting from what the header states.
bool readFrames(SNDFILE* file, SoundClip& clip, sf_count_t stated, sf_count_t limit) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    const auto limitSamples = static_cast<std::size_t>(limit) * channels;
    clip.samples.reserve(static_cast<std::size_t>(std::clamp<sf_count_t>(stated, 1, limit)) * channels);
    const std::size_t framesPerRead = std::max<std::size_t>(1, bytesPerRead / (sizeof(float) * channels));
    std::vector<float> buffer(framesPerRead * channels);
    for (;;) {
        const sf_count_t got = sndfile().readFloat(file, buffer.data(), static_cast<sf_count_t>(framesPerRead));
        if (got <= 0) return true;
        const std::size_t count = static_cast<std::size_t>(got) * channels;
        if (count > limitSamples - clip.samples.size()) return false;
        const std::size_t needed = clip.samples.size() + count;
        if (needed > clip.samples.capacity()) {
            clip.samples.reserve(std::min(std::max(needed, 2 * clip.samples.capacity()), limitSamples));
        }
        clip.samples.insert(clip.samples.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

}  // namespace

void* mapPages(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    // An anonymous mapping takes no file: -1 is the descriptor it is given by convention.
    // cppcheck-suppress invalidFunctionArg
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return pages;
}

void unmapPages(void* pages, std::size_t bytes) noexcept {
    if (pages) munmap(pages, bytes == 0 ? 1 : bytes);
}

std::chrono::nanoseconds SoundClip::length() const {
    if (rate <= 0) return {};
    return std::chrono::nanoseconds(static_cast<long long>(frames()) * 1'000'000'000LL / rate);
}

std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path) {
    if (!sndfile().open) return nullptr;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sndfile().open(path.c_str(), SFM_READ, &info));
    if (!file || info.samplerate <= 0 || info.channels <= 0) return nullptr;
    const sf_count_t limit = frameLimit(info);
    const sf_count_t stated = statedFrames(info);
    if (limit <= 0 || stated > limit) return nullptr;

    auto clip = std::make_shared<SoundClip>();
    clip->rate = info.samplerate;
    clip->channels = info.channels;
    try {
        // A damaged header may state more or fewer frames than there are: read to the real end.
        if (!readFrames(file.get(), *clip, stated, limit) || clip->samples.empty()) return nullptr;
        // A header that stated more than there was leaves room to give back.
        if (clip->samples.capacity() > clip->samples.size()) clip->samples.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return clip;
}

std::shared_ptr<const SoundClip> SoundClipCache::clipFor(const std::string& path) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (found != entries_.end()) {
        if (!error && found->modified == modified && found->size == size) {
            std::rotate(entries_.begin(), found, found + 1);
            return entries_.front().clip;
        }
        // Changed or gone: its samples are released before the new version is read.
        entries_.erase(found);
    }
    if (error || capacity_ == 0) return nullptr;
    if (entries_.size() >= capacity_) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{path, modified, size, decodeSoundFile(path)});
    return entries_.front().clip;
}

}  // namespace yubimaru
