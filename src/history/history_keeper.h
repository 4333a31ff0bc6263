#pragma once
// The program's side of "History.db": it is the run's log for the history, collecting each run
// and handing it to the store as the run ends; it gives a 苦手克服 run its weights, and is what
// the records window reads. It owns the store, opened once on a thread of its own after the
// main window is painted (or earlier when a run or the records window needs it first), so the
// window answers while a large file is brought up to date; runs that end meanwhile wait in
// memory, and flush() waits for the opening however long it takes. At most one message per
// start goes to the `tell` handed in. Every call comes from the GUI thread but exportCsv, which
// may run on a worker thread. How the opening, the check of the whole file and the store's lock
// share the work is told in history_keeper.cpp.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/file_access.h"
#include "common/wall_time.h"
#include "history/history_check.h"
#include "history/history_store.h"
#include "history/records_source.h"
#include "history/run_recorder.h"
#include "practice/run_log.h"
#include "practice/weak_key_source.h"

namespace yubimaru {

class HistoryKeeper final : public RunLog, public RecordsSource, public WeakKeySource {
public:
    // Hands `then` to the keeper's own thread, to run there later (the program queues it to its
    // event loop); called from the opening's thread once the opening has ended. It may be left
    // empty: any later call then takes the opening's outcome.
    using Post = std::function<void(std::function<void()> then)>;

    // `files` writes the CSV export; `now` reads the wall clock; `tell` gives the learner a
    // message, at most one per start; `post` as above, once the opening has ended, with the
    // taking of its outcome.
    HistoryKeeper(std::filesystem::path file, const FileAccess& files, std::function<WallTime()> now,
                  std::function<void(const std::string& message)> tell, Post post = nullptr);
    // Waits for the opening's thread, if it still works.
    ~HistoryKeeper() override;
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;

    // Starts opening the file on a thread of its own, unless it was started already.
    void open();
    // Whether the opening was started and has not ended.
    bool opening();
    // Whether the opening has ended and its outcome was taken: its message told, the check of
    // the whole file started.
    bool opened() const { return stage_ == Stage::Taken; }
    // Waits for the opening to end, when it was started, and takes its outcome.
    void finishOpening();

    // RunLog: a run's wall-clock start is read as it begins, and the whole run is kept as it ends.
    void runBegan(const RunOpening& opening) override;
    void pressJudged(const JudgedPress& press) override;
    void runEnded(const RunClosing& closing) override;

    // At the program's end: writes the runs still waiting. Returns a message naming how many
    // are lost when some could not be written.
    Status flush();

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
    Status exportCsv(const std::string& path, HistoryPeriod period, std::optional<QuestionKind> kind,
                     const std::function<bool(double fraction)>& progress) override;

    // The figures of the best 検定 of `minutes` that ran to the end (the most net characters),
    // over the file and this start's runs not yet in it, those waiting for the opening too; none
    // when there is none. Reads the file on a connection of its own.
    std::optional<RunFigures> bestExam(int minutes) const;

private:
    enum class Stage { NotStarted, Going, Taken };
    // What the opening's thread leaves for the keeper's own.
    struct OpeningOutcome {
        HistoryOpening opening;
        Status problem;  // from handing over the runs that waited
    };

    template <typename History>
    using AddRecent = void (*)(const RecordedRun& run, std::int64_t nowMs, History& history);

    void openOnItsThread(WallTime now);
    bool settled();
    bool settledForWeights();
    // The latest presses for a 苦手克服 run's weights: the store's once the opening has ended,
    // else those of this start's runs that wait for it.
    template <typename History>
    History latestPresses(AddRecent<History> addRun, History (HistoryStore::*ofStore)(std::int64_t));
    bool waitForOpening(std::chrono::milliseconds limit);
    void takeOpening();
    bool queueWhileOpening(RecordedRun& run);
    std::vector<RecordedRun> queuedRuns();
    void tell(const Status& message);
    void startCheck();
    void takeCheck();

    const FileAccess& files_;
    std::function<WallTime()> now_;
    std::function<void(const std::string& message)> tell_;
    Post post_;
    mutable std::mutex storeLock_;  // held by every use of the store, on any thread
    HistoryStore store_;
    RunRecorder recorder_;
    Stage stage_ = Stage::NotStarted;  // of the keeper's own thread
    std::thread opener_;
    mutable std::mutex queueLock_;  // held by every use of the three below, on either thread
    std::condition_variable openingEndedSignal_;
    std::vector<RecordedRun> queued_;        // runs that ended while the opening went on, oldest first, till stored
    std::optional<OpeningOutcome> outcome_;  // set as the opening's thread ends, once every queued run is handed over
    bool onStderr_ = false;
    bool setAside_ = false;               // a damaged file was renamed aside at the opening
    std::optional<std::string> problem_;  // the message the learner was given
    std::optional<HistoryCheck> check_;   // the whole file's check, while it runs or is not yet taken
};

}  // namespace yubimaru
