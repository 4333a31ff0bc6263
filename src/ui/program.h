#pragma once
// The program as a whole: the run and the drill's statistics, the records, the settings file
// and the four windows, all living from start-up to the End command, and the wiring between
// them. The windows display; the program owns the run.

#include <optional>
#include <string>

#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"
#include "practice/sound_player.h"
#include "platform/steady_clock.h"
#include "platform/stop_signals.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "records/ranking.h"
#include "records/settings_file.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/statistics_window.h"

namespace yubimaru {

class Program {
public:
    // Needs a running QApplication. "Key.conf" is read from and written to the working folder.
    explicit Program(SoundPlayer& sound);

    // The main window's load. Shows the main window and returns 0, or, when "Key.conf"
    // cannot be read, reports the problem in a message box, leaves the file as it is and
    // returns the exit code 1.
    int start();
    // start(), then the event loop until the End command. Returns the exit code.
    int exec();

    // The desktop session is ending: saves the ranking and the count as the End command
    // would, so no record is lost; a run in progress goes on until the session closes it.
    // Returns false when the file could not be written (the problem goes to stderr).
    bool saveForSessionEnd();

    PracticeRun& run() { return run_; }
    MainWindow& mainWindow() { return mainWindow_; }
    StatisticsWindow& statisticsWindow() { return statisticsWindow_; }
    RankingWindow& rankingWindow() { return rankingWindow_; }

private:
    void connectWindows();

    KeyStats stats_;
    SeededRandom random_;
    Ranking ranking_;
    Cp932Codec codec_;
    PosixFileAccess files_;
    SettingsFile settings_;
    SoundPlayer& sound_;
    SteadyClock clock_;
    MainWindow mainWindow_;
    PracticeRun run_;
    StatisticsWindow statisticsWindow_;
    RankingWindow rankingWindow_;
    StopSignals stopSignals_;
};

}  // namespace yubimaru
