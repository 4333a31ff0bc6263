#pragma once
// The program's side of "History.db": it collects each run from the run's log and hands it to
// the store as the run ends, gives a 苦手克服 run its weights, and is what the records window
// reads. It owns the store, which is opened once, after the main window is painted (start-up
// does not wait for SQLite), or earlier when something needs it first (a run starting, the
// records window opening).
//
// The store says what it found in at most one message per start, and so does this: the
// opening's message, or else the first failure to keep a run, shows in a message box. The
// message stays on hand for the records window until the file keeps runs again.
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
#include <mutex>
#include <optional>
#include <string>

#include "practice/run_log.h"
#include "practice/weak_key_source.h"
#include "records/history_check.h"
#include "records/history_store.h"
#include "records/run_recorder.h"
#include "ui/records_source.h"

namespace yubimaru {

class HistoryKeeper final : public RecordsSource, public WeakKeySource {
public:
    explicit HistoryKeeper(std::filesystem::path file);

    // Opens the file unless it is open already; its message, if any, shows in a message box.
    void open();
    bool opened() const { return opened_; }

    // The run's log, for the history: a run's wall-clock start is read as it begins, and the
    // whole run is kept as it ends.
    void runBegan(const RunOpening& opening);
    void pressJudged(const JudgedPress& press);
    void runEnded(const RunClosing& closing);

    // At the program's end: writes the runs still waiting. Returns a message naming how many
    // are lost when some could not be written.
    std::optional<std::string> flush();

    // While set, messages go to stderr instead of a box: the program is closing, and no box may
    // wait for a click.
    void tellOnStderr(bool on) { onStderr_ = on; }

    // WeakKeySource: the weights from the latest presses of the file and of this start.
    KeyWeights currentWeights() override;

    // RecordsSource
    HistoryOverview overview(HistoryPeriod period) override;
    KeyWeights weakness() override;
    std::optional<std::string> problem() override;
    std::optional<std::string> exportCsv(const std::string& path, HistoryPeriod period,
                                         const std::function<bool(double fraction)>& progress) override;

private:
    void tell(const std::optional<RecordsError>& message);
    void startCheck();
    void takeCheck();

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
