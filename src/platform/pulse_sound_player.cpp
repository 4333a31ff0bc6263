#include "platform/pulse_sound_player.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/pulse_stream.h"
#include "platform/sound_clip.h"

namespace yubimaru {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting caller gives up this long after the sound should have ended, counted from the call:
// the time to read the file comes out of it.
constexpr auto waitMargin = std::chrono::seconds(2);
// The stream is closed after this long without a sound. While it is open the next sound starts
// without connecting, and the sound card is not suspended between two misses.
constexpr auto idleClose = std::chrono::seconds(30);
// The destructor gives the worker this long to end before leaving it behind on a hung server.
constexpr auto shutdownGrace = std::chrono::seconds(1);

}  // namespace

// The one request slot between the caller and the worker. A new request replaces one not yet
// taken and cancels the one being read or played: only the latest sound matters.
struct PlaybackQueue {
    std::mutex mutex;
    std::condition_variable wake;        // for the worker: a request, or quit
    std::condition_variable progress;    // for callers: a sound read, a request done, or the worker ended
    std::optional<std::string> pending;  // the path of the next sound
    std::uint64_t pendingId = 0;
    std::uint64_t activeId = 0;  // the request being read or played; 0 while the worker is idle
    std::optional<std::chrono::nanoseconds> activeLength;  // known once the active sound is read
    std::uint64_t lastQueued = 0;
    std::uint64_t lastDone = 0;  // the latest request played to its end, cancelled, refused or failed
    bool stalled = false;        // a waiting caller gave up on the worker, which has not finished since
    bool quit = false;
    bool workerEnded = false;
    std::atomic<bool> cancel{false};  // stop the request being read or played now
};

namespace {

// The program plays two files; a third path pushes out the one played longest ago.
constexpr std::size_t cachedPaths = 2;

// Reads (from the cache or the disk) and plays one request; called and returns with the lock held.
void serve(PlaybackQueue& queue, std::unique_lock<std::mutex>& lock, SoundClipCache& clips, PulseStream& stream) {
    const auto path = std::move(*queue.pending);
    queue.pending.reset();
    const auto id = queue.pendingId;
    queue.activeId = id;
    queue.activeLength.reset();
    queue.cancel = false;
    lock.unlock();

    if (const auto clip = clips.clipFor(path); clip && !queue.cancel) {
        lock.lock();
        queue.activeLength = clip->length();
        queue.progress.notify_all();
        lock.unlock();
        stream.play(*clip, queue.cancel);
    }

    lock.lock();
    queue.activeId = 0;
    queue.activeLength.reset();
    queue.lastDone = id;
    queue.stalled = false;
    queue.progress.notify_all();
}

void runWorker(std::shared_ptr<PlaybackQueue> queue) {
    PulseStream stream;
    SoundClipCache clips(cachedPaths);
    const auto hasWork = [&] { return queue->pending.has_value() || queue->quit; };
    std::unique_lock lock(queue->mutex);
    while (!queue->quit) {
        if (queue->pending) {
            serve(*queue, lock, clips, stream);
        } else if (!stream.isOpen()) {
            queue->wake.wait(lock, hasWork);
        } else if (!queue->wake.wait_for(lock, idleClose, hasWork)) {
            lock.unlock();
            stream.close();
            lock.lock();
        }
    }
    lock.unlock();
    stream.close();
    lock.lock();
    queue->workerEnded = true;
    queue->progress.notify_all();
}

}  // namespace

PulseSoundPlayer::PulseSoundPlayer() : queue_(std::make_shared<PlaybackQueue>()), worker_(runWorker, queue_) {}

PulseSoundPlayer::~PulseSoundPlayer() {
    std::unique_lock lock(queue_->mutex);
    queue_->quit = true;
    queue_->pending.reset();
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
    const auto start = Clock::now();
    PlaybackQueue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    // The server hung on an earlier sound: stay silent, at no cost, until it answers again.
    if (queue.stalled) return;
    const auto id = ++queue.lastQueued;
    queue.pending = path;
    queue.pendingId = id;
    queue.cancel = true;  // the sound being read or played, if any, makes way
    queue.wake.notify_one();
    if (!wait) return;

    // The sound's length is known once the worker has read it; reading counts within the margin.
    auto deadline = start + waitMargin;
    bool lengthAdded = false;
    const auto doneOrRead = [&] {
        return queue.lastDone >= id || (!lengthAdded && queue.activeId == id && queue.activeLength);
    };
    while (queue.progress.wait_until(lock, deadline, doneOrRead)) {
        if (queue.lastDone >= id) return;
        deadline += *queue.activeLength;
        lengthAdded = true;
    }
    // Given up: drop the sound so it does not play late if the server wakes up.
    queue.stalled = true;
    if (queue.pending && queue.pendingId == id) queue.pending.reset();
    if (queue.activeId == id) queue.cancel = true;
}

}  // namespace yubimaru
