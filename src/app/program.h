#pragma once
// The program as a whole, which builds the parts and wires them together: the run engine and the
// drill's statistics, the keeper of "Key.conf" and the ranking, the keeper of the history, and
// the four windows, the main window from start-up and the others from their first opening to
// the End command. It owns none of their rules: the windows display and report commands, the
// keepers decide what is kept and when; the program hands each command to its owner and shows
// what the owner has to say.
//
// It also runs the program's life: taking the working folder at start-up, the End command, a
// stop signal, the end of the desktop session and a lost display (each saves as the program
// ends, and a run still going is kept in the history as aborted), and the history's opening
// just after the main window's first paint, on a thread of its own (HistoryKeeper), with a line
// in the main window while it takes long.
//
// It keeps the run's log, so it hears of every run from the engine itself: every run goes to the
// history as it ends, and a finished 実践 run of keys to the ranking with its time, saved before
// the run's end message shows. What either has to say from inside the engine's call shows once that call has
// returned, before the end message (MainWindow::messageLater).

#include <QObject>
#include <QString>
#include <functional>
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
#include "app/run_log_fan.h"
#include "practice/sound_player.h"
#include "history/history_keeper.h"
#include "keyconf/key_conf_keeper.h"
#include "app/options_file.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/records_window.h"
#include "ui/statistics_window.h"

namespace yubimaru {

class Program {
public:
    // Needs a running QApplication. "Key.conf" and "Options.conf" (the kind of question chosen
    // last) are read from and written to the working folder; "words.txt" is read from it.
    explicit Program(SoundPlayer& sound);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load. Takes the working folder for this program, reads "Key.conf" and
    // "Options.conf" and shows the main window: returns 0. Returns 0 as well without writing anything when
    // another program holds the folder and was brought to the front, with the launch's token.
    // Returns 1 without writing anything when that program cannot be reached or does not answer
    // (a message says so), when the folder cannot be locked, or when "Key.conf" cannot be read
    // (a message says why; the file is left alone). Later starts are answered once the window
    // is painted.
    int start(const LaunchToken& launch = {});
    // start(), then the event loop until the End command or a stop signal. Returns the exit code.
    int exec(const LaunchToken& launch = {});

    // The run's log, as the engine tells it: every run goes to the history as it ends; a
    // finished 実践 run of keys enters the ranking with its time and, when it takes a place, is
    // saved at once, before the run's end message shows.
    RunLog& runLog() { return runLog_; }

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

    bool readyToStart();
    void rememberKind(QuestionKind kind);
    void recordRunTime(double seconds);
    void openHistoryAfterFirstPaint();
    void takeHistoryOpeningLater(std::function<void()> take);
    void historyOpened();
    void continueAfterResults();
    void showRankingAfterRun();
    void storeName(const QString& typed);
    void resetRanking();
    void end();
    void stop();

    bool saveAtExit(bool rescue);
    void displayLost();
    void tellOfRescueFiles();
    void report(const KeyConfKeeper::Saved& saved);
    void showMergedPlaces(bool merged);
    std::string typedName() const;

    KeyStats stats_;
    SeededRandom random_;
    Cp932Codec codec_;
    PosixFileAccess files_;
    KeyConfKeeper keeper_;
    OptionsFile options_{"Options.conf", files_};
    FolderOwner folder_;
    SoundPlayer& sound_;
    SteadyClock clock_;
    HistoryKeeper history_;
    RunLogFan runLog_{history_, [this](double seconds) { recordRunTime(seconds); }};
    MainWindow mainWindow_;
    PracticeRun run_;
    bool wordsRead_ = false;  // the word list went to the engine; read when a ことば run first starts
    std::unique_ptr<StatisticsWindow> statisticsWindow_;
    std::unique_ptr<RankingWindow> rankingWindow_;
    std::unique_ptr<RecordsWindow> recordsWindow_;
    StopSignals stopSignals_;
    DisplayLoss displayLoss_{[this] { displayLost(); }};
    std::unique_ptr<AfterFirstPaint> historyOpening_;  // opens the history once the window is painted
};

}  // namespace yubimaru
