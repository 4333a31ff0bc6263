#include "history/history_keeper.h"

#include <cstdio>
#include <utility>

#include "history/best_exam.h"
#include "history/history_export.h"
#include "history/history_messages.h"
#include "history/history_queries.h"
#include "history/overview_reader.h"

namespace yubimaru {

// The opening runs on a thread of its own: bringing a large file up to this version, or
// replaying a journal left beside it, takes seconds, and the window answers meanwhile. While it
// goes on:
//   - runs that end wait in memory and the opening's thread hands them to the store, in order,
//     once the file is open;
//   - a 苦手克服 run's weights wait for the opening a tenth of a second at most, then come from
//     this start's runs alone;
//   - the records window gets this start's runs, and historyUpdating() as the problem; the
//     program has it read again once the opening has ended;
//   - the CSV export, on its own thread, waits for the opening;
//   - flush() waits for the opening to end, however long it takes (saying so on stderr): it
//     holds runs that exist nowhere else, and the opening's work is one transaction that a kill
//     leaves undone, never half done.
// The opening's thread hands its end to the keeper's own thread through `post`; the outcome is
// also taken by any call that finds the opening ended.
//
// The store says what it found in at most one message per start, and so does this: the
// opening's message, or else the first failure to keep a run, goes to the `tell` handed in (the
// program shows it in a message box). The message stays on hand for the records window until the
// file keeps runs again.
//
// Once open, the whole file is checked on a thread of its own (HistoryCheck); damage it finds
// is handled, and told, where a message may show: at the next run's end or when the records
// window reads. A run's end stops a check still running and starts it again after
// the write, so the check's read never holds up the write.
//
// Every call comes from the GUI thread but exportCsv, which the records window runs on a worker
// thread: it copies what it needs from the store under the lock that every other use of the
// store holds, and reads the file on a connection of its own. The opening's thread holds that
// lock from the opening to the hand-over of the waiting runs; the GUI thread takes it only once
// the opening has ended.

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
        // A run leaves the queue only once the store holds it, so the weights, which read the
        // queue until the opening has ended, never miss it.
        std::unique_lock queue(queueLock_);
        while (!queued_.empty()) {
            RecordedRun run = queued_.front();
            queue.unlock();
            if (Status problem = store_.keepRun(std::move(run)); !problem.ok() && outcome.problem.ok()) {
                outcome.problem = problem;
            }
            queue.lock();
            queued_.erase(queued_.begin());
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

template <typename History>
History HistoryKeeper::latestPresses(AddRecent<History> addRun, History (HistoryStore::*ofStore)(std::int64_t)) {
    const std::int64_t nowMs = now_().unixMs;
    if (!settledForWeights()) {
        // The runs that wait for the opening, newest first; looked at under the lock the
        // opening's end is set under, so they are either all here or all in the store.
        std::unique_lock queue(queueLock_);
        if (!outcome_) {
            History history;
            for (auto run = queued_.rbegin(); run != queued_.rend(); ++run) addRun(*run, nowMs, history);
            return history;
        }
        queue.unlock();
        settled();  // the opening ended meanwhile: its outcome is taken now
    }
    const std::lock_guard lock(storeLock_);
    return (store_.*ofStore)(nowMs);
}

KeyWeights HistoryKeeper::currentWeights() {
    return weakKeyWeights(latestPresses<KeyHistory>(addRecentPresses, &HistoryStore::recentPresses));
}

KanaWeights HistoryKeeper::currentKanaWeights() {
    return weakKanaWeights(latestPresses<KanaHistory>(addRecentKanaPresses, &HistoryStore::recentKanaPresses));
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

// While the opening goes on the store is the opening thread's: the file is read as it is (a step
// under way holds its old tables till it commits), with the runs that wait for the opening.
std::optional<RunFigures> HistoryKeeper::bestExam(int minutes) const {
    BestExamRequest request;
    request.minutes = minutes;
    {
        const std::lock_guard queue(queueLock_);
        if (stage_ != Stage::Taken && !outcome_) {
            request.history = store_.path();
            request.pendingRuns = queued_;
        }
    }
    if (request.history) return readBestExam(request);
    {
        const std::lock_guard lock(storeLock_);
        request.history = store_.readableFile();
        request.pendingRuns = store_.pendingRuns();
    }
    return readBestExam(request);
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
