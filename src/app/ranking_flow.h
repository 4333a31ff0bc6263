#pragma once
// The ranking's road from a finished 実践 run of keys to the name the learner gives it: the
// run's time enters the ranking and is saved at once (merged with what another copy saved
// meanwhile), the ranking window shows after the run's results with a name box for a record,
// OK in it names that record, and a reset empties the ranking. "Key.conf" is kept by
// KeyConfKeeper; this says what each save came to in the windows. A save made from inside the
// engine's end of a run is told once that call has returned (MainWindow::messageLater), others
// in a message box.

#include <QString>
#include <string>

#include "app/lazy_window.h"
#include "keyconf/key_conf_keeper.h"
#include "practice/practice_mode.h"
#include "practice/question_kind.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"

namespace yubimaru {

class RankingFlow {
public:
    // All three must outlive the flow. The count box of `mainWindow` gives the count each save
    // writes beside the ranking.
    RankingFlow(KeyConfKeeper& keeper, MainWindow& mainWindow, LazyWindow<RankingWindow>& rankingWindow);

    // Hands the ranking window's OK and reset to this flow: called as it is built.
    void connect(RankingWindow& window);

    // A finished ranked run's time, from the run's log (RunLogFan).
    void recordTime(double seconds);
    // OK on a finished run's results: a ranked run goes on to the ranking; any other (苦手克服,
    // or かな and ことば) back to the main window.
    void continueAfterResults(PracticeMode mode, QuestionKind kind);

    // What the ranking window's name box holds; the empty text before the window is built.
    std::string typedName() const;
    // A merge moved the places the ranking window shows, and the star of a record whose name box
    // is open: a window already built shows them anew.
    void showMergedPlaces(bool merged);

private:
    void storeName(const QString& typed);
    void reset();
    void report(const KeyConfKeeper::Saved& saved);

    KeyConfKeeper& keeper_;
    MainWindow& mainWindow_;
    LazyWindow<RankingWindow>& rankingWindow_;
};

}  // namespace yubimaru
