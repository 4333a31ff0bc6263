#include "history/history_keeper.h"

#include <cstdio>
#include <utility>

#include "history/history_export.h"
#include "history/history_messages.h"
#include "history/history_queries.h"
#include "history/overview_reader.h"

namespace yubimaru {
namespace {

// The latest presses of this start's runs that wait for the opening, newest first.
template <typename History, typename AddRun>
History recentOfQueued(const std::vector<RecordedRun>& runs, std::int64_t nowMs, AddRun addRun) {
    History history;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) addRun(*run, nowMs, history);
    return history;
}

}  // namespace

HistoryKeeper::HistoryKeeper(std::filesystem::path file, const FileAccess& files, std::function<WallTime()> now,
                             std::function<void(const std::string& message)> tell, Post post)
    : files_(files), now_(std::move(now)), tell_(std::move(tell)), post_(std::move(post)), store_(std::move(file)) {}

HistoryKeeper::~HistoryKeeper() {
    if (opener_.joinable()) opener_.join();
}

void HistoryKeeper::open() {
    if (stage_ != Stage::NotStarted) return;
    stage_ = Stage::Going;
    opener_ = std::thread([this, now = now_()] { openOnItsThread(now); });
}

// The store stays locked from its opening until the runs that ended meanwhile are in it, so no
// other thread sees the file open without them.
void HistoryKeeper::openOnItsThread(WallTime now) {
    {
        const std::lock_guard store(storeLock_);
        OpeningOutcome outcome{store_.open(now.unixMs, now.utcOffsetMinutes), {}};
        std::unique_lock queue(queueLock_);
        while (!queued_.empty()) {
            std::vector<RecordedRun> runs = std::exchange(queued_, {});
            queue.unlock();
            for (RecordedRun& run : runs) {
                if (Status problem = store_.keepRun(std::move(run)); !problem.ok() && outcome.problem.ok()) {
                    outcome.problem = problem;
                }
            }
            queue.lock();
        }
        outcome_ = std::move(outcome);
    }
    openingEndedSignal_.notify_all();
    if (post_) post_([this] { settled(); });
}

bool HistoryKeeper::opening() { return stage_ == Stage::Going && !settled(); }

void HistoryKeeper::finishOpening() {
    if (stage_ == Stage::Going) takeOpening();
}

// Whether the store is this thread's to use: the opening has ended, and its outcome is taken
// now if it was not yet.
bool HistoryKeeper::settled() {
    if (stage_ != Stage::Going) return stage_ == Stage::Taken;
    if (!waitForOpening(std::chrono::milliseconds(0))) return false;
    takeOpening();
    return true;
}

bool HistoryKeeper::waitForOpening(std::chrono::milliseconds limit) {
    std::unique_lock queue(queueLock_);
    return openingEndedSignal_.wait_for(queue, limit, [this] { return outcome_.has_value(); });
}

void HistoryKeeper::takeOpening() {
    opener_.join();
    stage_ = Stage::Taken;
    OpeningOutcome outcome = std::move(*outcome_);
    setAside_ = !outcome.opening.setAside.empty();
    tell(outcome.opening.message);
    tell(outcome.problem);
    startCheck();
}

// A run that ends while the opening goes on waits for the opening's thread to hand it over.
bool HistoryKeeper::queueWhileOpening(RecordedRun& run) {
    if (stage_ != Stage::Going) return false;
    {
        const std::lock_guard queue(queueLock_);
        if (!outcome_) {
            queued_.push_back(std::move(run));
            return true;
        }
    }
    takeOpening();
    return false;
}

std::vector<RecordedRun> HistoryKeeper::queuedRuns() {
    const std::lock_guard queue(queueLock_);
    return queued_;
}

void HistoryKeeper::startCheck() {
    if (store_.state() == HistoryState::Keeping) check_.emplace(store_.path());
}

void HistoryKeeper::takeCheck() {
    if (!check_ || !check_->ended()) return;
    const std::optional<HistoryDamage> damage = check_->damage();
    check_.reset();
    if (!damage) return;
    const WallTime now = now_();
    Status message;
    {
        const std::lock_guard lock(storeLock_);
        message = store_.setAsideDamaged(damage->file, damage->reason, now.unixMs, now.utcOffsetMinutes);
    }
    if (!message.ok()) setAside_ = true;
    tell(message);
}

void HistoryKeeper::runBegan(const RunOpening& opening) {
    open();
    const WallTime now = now_();
    recorder_.begin(opening, now.unixMs, now.utcOffsetMinutes);
}

void HistoryKeeper::pressJudged(const JudgedPress& press) { recorder_.add(press); }

void HistoryKeeper::runEnded(const RunClosing& closing) {
    std::optional<RecordedRun> run = recorder_.end(closing);
    if (!run) return;
    open();
    if (queueWhileOpening(*run)) return;
    takeCheck();
    const bool checking = check_.has_value();
    check_.reset();
    Status problem;
    {
        const std::lock_guard lock(storeLock_);
        problem = store_.keepRun(std::move(*run));
    }
    tell(problem);
    if (checking) startCheck();
}

Status HistoryKeeper::flush() {
    if (stage_ == Stage::Going && !waitForOpening(std::chrono::milliseconds(200))) {
        std::fprintf(stderr, "yubimaru: %s\n", historyWaitingToEnd().c_str());
    }
    finishOpening();
    check_.reset();  // left for the next start
    const std::lock_guard lock(storeLock_);
    return store_.flush();
}

KeyWeights HistoryKeeper::currentWeights() {
    const std::int64_t nowMs = now_().unixMs;
    if (!settledForWeights()) return weakKeyWeights(recentOfQueued<KeyHistory>(queuedRuns(), nowMs, addRecentPresses));
    const std::lock_guard lock(storeLock_);
    return weakKeyWeights(store_.recentPresses(nowMs));
}

KanaWeights HistoryKeeper::currentKanaWeights() {
    const std::int64_t nowMs = now_().unixMs;
    if (!settledForWeights()) {
        return weakKanaWeights(recentOfQueued<KanaHistory>(queuedRuns(), nowMs, addRecentKanaPresses));
    }
    const std::lock_guard lock(storeLock_);
    return weakKanaWeights(store_.recentKanaPresses(nowMs));
}

// A 苦手克服 run waits a little for the file, which is open within that on most starts.
bool HistoryKeeper::settledForWeights() {
    open();
    if (stage_ == Stage::Going) waitForOpening(std::chrono::milliseconds(100));
    return settled();
}

std::function<HistoryOverview()> HistoryKeeper::overview(HistoryPeriod period, std::optional<QuestionKind> kind) {
    open();
    const WallTime now = now_();
    OverviewRequest request{std::nullopt, {}, period, now.unixMs, now.utcOffsetMinutes, kind};
    if (!settled()) {
        request.pendingRuns = queuedRuns();
    } else {
        takeCheck();
        const std::lock_guard lock(storeLock_);
        request.history = store_.readableFile();
        request.pendingRuns = store_.pendingRuns();
    }
    return [request = std::move(request)] { return readOverview(request); };
}

KeyWeights HistoryKeeper::weakness() { return currentWeights(); }

// The message stands while the file does not keep runs as it should, and after a damaged file
// was set aside (the learner may look for it); a file that took the waiting runs clears it.
std::optional<std::string> HistoryKeeper::problem() {
    open();
    if (!settled()) return historyUpdating();
    const std::lock_guard lock(storeLock_);
    if (store_.state() == HistoryState::Keeping && store_.pendingRuns().empty() && !setAside_) return std::nullopt;
    return problem_;
}

Status HistoryKeeper::exportCsv(const std::string& path, HistoryPeriod period, std::optional<QuestionKind> kind,
                                const std::function<bool(double fraction)>& progress) {
    const WallTime now = now_();
    CsvExportRequest request;
    {
        const std::lock_guard lock(storeLock_);
        request.history = store_.readableFile();
        request.pendingRuns = store_.pendingRuns();
    }
    request.period = period;
    request.kind = kind;
    request.nowMs = now.unixMs;
    request.utcOffsetMinutes = now.utcOffsetMinutes;
    request.target = path;
    const auto share = [&](std::int64_t done, std::int64_t total) {
        return progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
    };
    return exportHistoryCsv(request, files_, share).status();
}

void HistoryKeeper::tell(const Status& message) {
    if (message.ok()) return;
    problem_ = message.failure().words();
    if (onStderr_) {
        std::fprintf(stderr, "yubimaru: %s\n", problem_->c_str());
        return;
    }
    tell_(*problem_);
}

}  // namespace yubimaru
