#pragma once
// The program's side of "History.db": it is the run's log for the history, collecting each run
// and handing it to the store as the run ends; it gives a 苦手克服 run its weights, and is what
// the records window reads. It owns the store, which is opened once, after the main window is
// painted (start-up does not wait for SQLite), or earlier when something needs it first (a run
// starting, the records window opening).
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
// store holds, and reads the file on a connection of its own.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "practice/run_log.h"
#include "practice/weak_key_source.h"
#include "records/file_access.h"
#include "records/history_check.h"
#include "records/history_store.h"
#include "records/records_source.h"
#include "records/run_recorder.h"
#include "records/wall_time.h"

namespace yubimaru {

class HistoryKeeper final : public RunLog, public RecordsSource, public WeakKeySource {
public:
    // `files` writes the CSV export; `now` reads the wall clock; `tell` gives the learner a
    // message, at most one per start.
    HistoryKeeper(std::filesystem::path file, const FileAccess& files, std::function<WallTime()> now,
                  std::function<void(const std::string& message)> tell);

    // Opens the file unless it is open already; its message, if any, is told.
    void open();
    bool opened() const { return opened_; }

    // RunLog: a run's wall-clock start is read as it begins, and the whole run is kept as it ends.
    void runBegan(const RunOpening& opening) override;
    void pressJudged(const JudgedPress& press) override;
    void runEnded(const RunClosing& closing) override;

    // At the program's end: writes the runs still waiting. Returns a message naming how many
    // are lost when some could not be written.
    std::optional<std::string> flush();

    // While set, messages go to stderr instead: the program is closing, and no box may wait for
    // a click.
    void tellOnStderr(bool on) { onStderr_ = on; }

    // WeakKeySource: the weights from the latest presses of the file and of this start: of every
    // run's presses for the keys, of the かな and ことば runs' for the kana.
    KeyWeights currentWeights() override;
    KanaWeights currentKanaWeights() override;

    // RecordsSource
    std::function<HistoryOverview()> overview(HistoryPeriod period, std::optional<QuestionKind> kind) override;
    KeyWeights weakness() override;
    std::optional<std::string> problem() override;
    std::optional<std::string> exportCsv(const std::string& path, HistoryPeriod period,
                                         std::optional<QuestionKind> kind,
                                         const std::function<bool(double fraction)>& progress) override;

private:
    void tell(const std::optional<RecordsError>& message);
    void startCheck();
    void takeCheck();

    const FileAccess& files_;
    std::function<WallTime()> now_;
    std::function<void(const std::string& message)> tell_;
    std::mutex storeLock_;  // held by every use of the store, on either thread
    HistoryStore store_;
    RunRecorder recorder_;
    bool opened_ = false;
    bool onStderr_ = false;
    bool setAside_ = false;               // a damaged file was renamed aside at the opening
    std::optional<std::string> problem_;  // the message the learner was given
    std::optional<HistoryCheck> check_;   // the whole file's check, while it runs or is not yet taken
};

}  // namespace yubimaru
