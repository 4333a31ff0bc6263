#pragma once
// The program as a whole: the run and the drill's statistics, the records, the settings file
// and the four windows, the main window from start-up and the others from their first opening
// to the End command, and the wiring between them. The windows display; the program owns the
// run.
//
// The program owns the ranking and "Key.conf": the windows show them and report commands.
// It keeps the run's log, so it hears of every run from the engine itself: a finished timed
// run's time goes to the ranking there. The file is written the moment a record exists (a
// finished run's time, its name, a reset) and at End, and never unless it was read first; a
// file changed behind the program is merged, not written over. What a stop cannot save goes
// to a rescue file, and a lost display saves as a stop does.
//
// The log also feeds the history ("History.db", through HistoryKeeper): every run is kept
// as it ends, before its end message shows; a run still going when the program is stopped,
// loses its display or the session ends is kept as aborted. The history is opened just after
// the main window's first paint, and gives the 苦手克服 runs their weights and the records
// window its figures.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/after_first_paint.h"
#include "platform/code_page_932.h"
#include "platform/display_loss.h"
#include "platform/folder_owner.h"
#include "platform/posix_file_access.h"
#include "platform/steady_clock.h"
#include "platform/stop_signals.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "practice/run_log.h"
#include "practice/sound_player.h"
#include "records/ranking.h"
#include "records/records_error.h"
#include "records/rescue_files.h"
#include "records/settings_file.h"
#include "ui/history_keeper.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/records_window.h"
#include "ui/statistics_window.h"

namespace yubimaru {

class Program : public RunLog {
public:
    // Needs a running QApplication. "Key.conf" is read from and written to the working folder.
    explicit Program(SoundPlayer& sound);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load. Takes the working folder for this program, reads "Key.conf"
    // and shows the main window: returns 0. Returns 0 as well without writing anything when
    // another program holds the folder and was brought to the front, with the launch's token.
    // Returns 1 without writing anything when that program cannot be reached or does not answer
    // (a message says so), when the folder cannot be locked, or when "Key.conf" cannot be read
    // (a message says why; the file is left alone). Later starts are answered once the window
    // is painted.
    int start(const LaunchToken& launch = {});
    // start(), then the event loop until the End command or a stop signal. Returns the exit code.
    int exec(const LaunchToken& launch = {});

    // RunLog: every run goes to the history as it ends; a finished timed run's time enters the
    // ranking and, when it takes a place, is saved at once, before the run's end message shows.
    void runBegan(const RunOpening& opening) override;
    void pressJudged(const JudgedPress& press) override;
    void runEnded(const RunClosing& closing) override;

    // The desktop session is ending (or a stop signal came): a run in progress is aborted and
    // kept in the history, and the ranking, a record's name as typed so far and the count are
    // saved, so no record is lost. Writes nothing when "Key.conf" was never read. Returns false
    // when it could not be written (the problems go to stderr).
    bool saveForSessionEnd();

    PracticeRun& run() { return run_; }
    MainWindow& mainWindow() { return mainWindow_; }
    // The other windows are built the first time they are needed: painting the main window at
    // start-up does not wait for them.
    StatisticsWindow& statisticsWindow();
    RankingWindow& rankingWindow();
    RecordsWindow& recordsWindow();
    HistoryKeeper& history() { return history_; }

private:
    void connectWindows();
    void bringToFront(const LaunchToken& launch);

    void recordRunTime(double seconds);
    void openHistoryAfterFirstPaint();
    void continueAfterResults();
    void showRankingAfterRun();
    void storeName(const QString& typed);
    void resetRanking();
    void end();
    void stop();

    std::optional<RecordsError> save();
    bool saveOrRescue();
    void displayLost();
    void rescue();
    void tellOfRescueFiles();
    void showMergedRanking(std::optional<int> record);
    void saveOrReport();

    KeyStats stats_;
    SeededRandom random_;
    Ranking ranking_;
    Cp932Codec codec_;
    PosixFileAccess files_;
    SettingsFile settings_;
    // Where the records go when "Key.conf" refuses them at a stop; nothing without a home folder.
    std::optional<RescueFiles> rescueFiles_;
    FolderOwner folder_;
    SoundPlayer& sound_;
    SteadyClock clock_;
    HistoryKeeper history_;
    MainWindow mainWindow_;
    PracticeRun run_;
    std::unique_ptr<StatisticsWindow> statisticsWindow_;
    std::unique_ptr<RankingWindow> rankingWindow_;
    std::unique_ptr<RecordsWindow> recordsWindow_;
    StopSignals stopSignals_;
    DisplayLoss displayLoss_{[this] { displayLost(); }};
    std::unique_ptr<AfterFirstPaint> historyOpening_;  // opens the history once the window is painted
    // "Key.conf" was read: only then may it be written.
    bool recordsLoaded_ = false;
    // A finished run's place whose name is not confirmed yet, and whether the ranking
    // window has opened its name box for it: the one record of "a record awaits its name".
    struct UnnamedRecord {
        int place = 0;
        bool nameAsked = false;
    };
    std::optional<UnnamedRecord> unnamedRecord_;
    // A save merged a "Key.conf" changed behind the program; the user is yet to be told.
    bool mergeToTell_ = false;
};

}  // namespace yubimaru
