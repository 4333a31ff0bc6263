#include "records/history_keeper.h"

#include <cstdio>
#include <utility>

#include "records/history_export.h"
#include "records/overview_reader.h"

namespace yubimaru {

HistoryKeeper::HistoryKeeper(std::filesystem::path file, const FileAccess& files, std::function<WallTime()> now,
                             std::function<void(const std::string& message)> tell)
    : files_(files), now_(std::move(now)), tell_(std::move(tell)), store_(std::move(file)) {}

void HistoryKeeper::open() {
    if (opened_) return;
    opened_ = true;
    const WallTime now = now_();
    HistoryOpening opening;
    {
        const std::lock_guard lock(storeLock_);
        opening = store_.open(now.unixMs, now.utcOffsetMinutes);
    }
    setAside_ = !opening.setAside.empty();
    tell(opening.message);
    startCheck();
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
    std::optional<RecordsError> message;
    {
        const std::lock_guard lock(storeLock_);
        message = store_.setAsideDamaged(damage->file, damage->reason, now.unixMs, now.utcOffsetMinutes);
    }
    if (message) setAside_ = true;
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
    takeCheck();
    const bool checking = check_.has_value();
    check_.reset();
    std::optional<RecordsError> problem;
    {
        const std::lock_guard lock(storeLock_);
        problem = store_.keepRun(std::move(*run));
    }
    tell(problem);
    if (checking) startCheck();
}

std::optional<std::string> HistoryKeeper::flush() {
    check_.reset();  // left for the next start
    const std::lock_guard lock(storeLock_);
    if (auto lost = store_.flush()) return lost->message;
    return std::nullopt;
}

KeyWeights HistoryKeeper::currentWeights() {
    open();
    const std::int64_t nowMs = now_().unixMs;
    const std::lock_guard lock(storeLock_);
    return weakKeyWeights(store_.recentPresses(nowMs));
}

KanaWeights HistoryKeeper::currentKanaWeights() {
    open();
    const std::int64_t nowMs = now_().unixMs;
    const std::lock_guard lock(storeLock_);
    return weakKanaWeights(store_.recentKanaPresses(nowMs));
}

std::function<HistoryOverview()> HistoryKeeper::overview(HistoryPeriod period, std::optional<QuestionKind> kind) {
    open();
    takeCheck();
    const WallTime now = now_();
    OverviewRequest request{std::nullopt, {}, period, now.unixMs, now.utcOffsetMinutes, kind};
    {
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
    const std::lock_guard lock(storeLock_);
    if (store_.state() == HistoryState::Keeping && store_.pendingRuns().empty() && !setAside_) return std::nullopt;
    return problem_;
}

std::optional<std::string> HistoryKeeper::exportCsv(const std::string& path, HistoryPeriod period,
                                                    std::optional<QuestionKind> kind,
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
    const auto result = exportHistoryCsv(request, files_, [&](std::int64_t done, std::int64_t total) {
        return progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
    });
    if (const auto* failure = std::get_if<RecordsError>(&result)) return failure->message;
    if (std::get<CsvExportResult>(result).cancelled) return std::string("書き出しを取り消しました。");
    return std::nullopt;
}

void HistoryKeeper::tell(const std::optional<RecordsError>& message) {
    if (!message) return;
    problem_ = message->message;
    if (onStderr_) {
        std::fprintf(stderr, "yubimaru: %s\n", message->message.c_str());
        return;
    }
    tell_(message->message);
}

}  // namespace yubimaru
