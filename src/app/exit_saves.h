#pragma once
// What is saved as the program ends, each way it can end: the End command, a stop signal, the
// end of the desktop session and a lost display. "Key.conf" is saved first, whatever becomes of
// the history, with the ranking, a record's name as typed so far and the count; records it
// refuses go to a rescue file (not at the session's end, which may not wait for one). A run still
// going is kept in the history as aborted. Only End says what was kept where, in one message; the
// others write to stderr, as no box may wait for a click.

#include "app/ranking_flow.h"
#include "history/history_keeper.h"
#include "keyconf/key_conf_keeper.h"
#include "practice/practice_run.h"
#include "ui/main_window.h"

namespace yubimaru {

class ExitSaves {
public:
    // All must outlive this. The count box of `mainWindow` gives the count to save, `ranking` the
    // name typed so far.
    ExitSaves(KeyConfKeeper& keeper, HistoryKeeper& history, PracticeRun& run, MainWindow& mainWindow,
              RankingFlow& ranking);

    // The End command: saves, says what it came to, and ends the event loop with 0, or 1 when
    // the records could be kept nowhere. End always ends the program.
    void end();
    // A stop signal: saves, and ends the event loop with 1 when "Key.conf" was not written. With
    // "Key.conf" never read (the start-up message is showing) nothing is written.
    void stop();
    // The display is gone and the process ends right after this: saves as at a stop.
    void displayLost();
    // The desktop session is ending: a run in progress is aborted and kept, the records saved.
    // Writes nothing when "Key.conf" was never read. Returns false when it could not be written
    // (the problems go to stderr).
    bool saveForSessionEnd();

private:
    bool saveAtExit(bool rescue);

    KeyConfKeeper& keeper_;
    HistoryKeeper& history_;
    PracticeRun& run_;
    MainWindow& mainWindow_;
    RankingFlow& ranking_;
};

}  // namespace yubimaru
