#include "platform/pulse_sound_player.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/pulse_stream.h"

namespace yubimaru {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting caller gives up this long after the sound should have ended.
constexpr auto waitMargin = std::chrono::seconds(2);
// The stream is closed after this long without a sound. While it is open the next sound starts
// without connecting, and the sound card is not suspended between two misses.
constexpr auto idleClose = std::chrono::seconds(30);
// The destructor gives the worker this long to end before leaving it behind on a hung server.
constexpr auto shutdownGrace = std::chrono::seconds(1);

}  // namespace

// The one request slot between the caller and the worker. A new request replaces one not yet
// taken and cancels the one playing: only the latest sound matters.
struct PlaybackQueue {
    std::mutex mutex;
    std::condition_variable wake;      // for the worker: a request, or quit
    std::condition_variable progress;  // for callers: a request done, or the worker ended
    std::shared_ptr<const SoundClip> pending;
    std::uint64_t pendingId = 0;
    std::uint64_t playingId = 0;  // 0 while the worker is idle
    std::uint64_t lastQueued = 0;
    std::uint64_t lastDone = 0;   // the latest request played to its end, cancelled or failed
    bool stalled = false;         // a waiting caller gave up on the worker, which has not finished since
    bool quit = false;
    bool workerEnded = false;
    std::atomic<bool> cancel{false};  // stop the sound being played now
};

namespace {

void runWorker(std::shared_ptr<PlaybackQueue> queue) {
    PulseStream stream;
    const auto hasWork = [&] { return queue->pending != nullptr || queue->quit; };
    std::unique_lock lock(queue->mutex);
    while (!queue->quit) {
        if (!queue->pending) {
            if (!stream.isOpen()) {
                queue->wake.wait(lock, hasWork);
            } else if (!queue->wake.wait_for(lock, idleClose, hasWork)) {
                lock.unlock();
                stream.close();
                lock.lock();
            }
            continue;
        }
        const auto clip = std::exchange(queue->pending, nullptr);
        const auto id = queue->pendingId;
        queue->playingId = id;
        queue->cancel = false;
        lock.unlock();

        stream.play(*clip, queue->cancel);

        lock.lock();
        queue->playingId = 0;
        queue->lastDone = id;
        queue->stalled = false;
        queue->progress.notify_all();
    }
    lock.unlock();
    stream.close();
    lock.lock();
    queue->workerEnded = true;
    queue->progress.notify_all();
}

}  // namespace

PulseSoundPlayer::PulseSoundPlayer()
    : queue_(std::make_shared<PlaybackQueue>()), worker_(runWorker, queue_) {}

PulseSoundPlayer::~PulseSoundPlayer() {
    std::unique_lock lock(queue_->mutex);
    queue_->quit = true;
    queue_->pending = nullptr;
    queue_->cancel = true;
    queue_->wake.notify_all();
    const bool ended = queue_->progress.wait_for(lock, shutdownGrace, [&] { return queue_->workerEnded; });
    lock.unlock();
    // A worker blocked by a stopped server holds its own share of the queue and ends when the
    // server answers or goes away; the program does not wait for it.
    if (ended) {
        worker_.join();
    } else {
        worker_.detach();
    }
}

void PulseSoundPlayer::play(const std::string& path, bool wait) {
    const auto clip = clipFor(path);
    if (!clip) return;

    PlaybackQueue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    // The server hung on an earlier sound: stay silent, at no cost, until it answers again.
    if (queue.stalled) return;
    const auto id = ++queue.lastQueued;
    queue.pending = clip;
    queue.pendingId = id;
    queue.cancel = true;  // the sound playing, if any, makes way
    queue.wake.notify_one();
    if (!wait) return;

    const auto deadline = Clock::now() + clip->length() + waitMargin;
    if (queue.progress.wait_until(lock, deadline, [&] { return queue.lastDone >= id; })) return;
    // Given up: drop the sound so it does not play late if the server wakes up.
    queue.stalled = true;
    if (queue.pending && queue.pendingId == id) queue.pending = nullptr;
    if (queue.playingId == id) queue.cancel = true;
}

std::shared_ptr<const SoundClip> PulseSoundPlayer::clipFor(const std::string& path) {
    // A file is decoded once and again only when it changes on disk.
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
        clips_.erase(path);
        return nullptr;
    }
    const auto found = clips_.find(path);
    if (found != clips_.end() && found->second.modified == modified && found->second.size == size) {
        return found->second.clip;
    }
    return clips_.insert_or_assign(path, CachedClip{modified, size, decodeSoundFile(path)}).first->second.clip;
}

}  // namespace yubimaru
