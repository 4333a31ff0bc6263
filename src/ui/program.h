#pragma once
// The program as a whole: the run and the drill's statistics, the records, the settings file
// and the four windows, all living from start-up to the End command, and the wiring between
// them. The windows display; the program owns the run.
//
// The program owns the ranking and "Key.conf": the windows show them and report commands.
// The file is written the moment a record exists (a finished run's time, its name, a reset)
// and at End, and never unless it was read first; a file changed behind the program is merged,
// not written over. What a stop cannot save goes to a rescue file, and a lost display saves as
// a stop does.

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "platform/code_page_932.h"
#include "platform/display_loss.h"
#include "platform/posix_file_access.h"
#include "platform/posix_folder_lock.h"
#include "platform/steady_clock.h"
#include "platform/stop_signals.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "practice/sound_player.h"
#include "records/ranking.h"
#include "records/records_error.h"
#include "records/rescue_files.h"
#include "records/settings_file.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/statistics_window.h"

class QLocalServer;

namespace yubimaru {

class Program {
public:
    // Needs a running QApplication. "Key.conf" is read from and written to the working folder.
    explicit Program(SoundPlayer& sound);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load. Takes the working folder for this program, reads "Key.conf"
    // and shows the main window: returns 0. Returns 1 without writing anything when another
    // program holds the folder (it is brought to the front instead, or a message says so)
    // or when "Key.conf" cannot be read (a message says why; the file is left alone).
    int start();
    // start(), then the event loop until the End command or a stop signal. Returns the exit code.
    int exec();

    // A finished timed run's time enters the ranking and, when it takes a place, is saved.
    void recordRunTime(double seconds);
    // The desktop session is ending (or a stop signal came): saves the ranking, a record's
    // name as typed so far and the count, so no record is lost. Writes nothing when the file
    // was never read. Returns false when nothing could be written (the problem goes to stderr).
    bool saveForSessionEnd();

    PracticeRun& run() { return run_; }
    MainWindow& mainWindow() { return mainWindow_; }
    StatisticsWindow& statisticsWindow() { return statisticsWindow_; }
    RankingWindow& rankingWindow() { return rankingWindow_; }

private:
    void connectWindows();
    int handOverToRunningProgram();
    void listenForLaterStarts();
    void bringToFront();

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
    void showMergedRanking();
    void saveOrReport();

    KeyStats stats_;
    SeededRandom random_;
    Ranking ranking_;
    Cp932Codec codec_;
    PosixFileAccess files_;
    SettingsFile settings_;
    // Where the records go when "Key.conf" refuses them at a stop; nothing without a home folder.
    std::optional<RescueFiles> rescueFiles_;
    PosixFolderLock folderLock_;
    SoundPlayer& sound_;
    SteadyClock clock_;
    MainWindow mainWindow_;
    PracticeRun run_;
    StatisticsWindow statisticsWindow_;
    RankingWindow rankingWindow_;
    StopSignals stopSignals_;
    DisplayLoss displayLoss_{[this] { displayLost(); }};
    QLocalServer* laterStarts_ = nullptr;  // owned through the main window
    // "Key.conf" was read: only then may it be written.
    bool recordsLoaded_ = false;
    // The last finished run took a place whose name is not confirmed yet.
    bool awaitingName_ = false;
    // A save merged a "Key.conf" changed behind the program; the user is yet to be told.
    bool mergeToTell_ = false;
};

}  // namespace yubimaru
