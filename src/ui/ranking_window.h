#pragma once
// Form3, "ランキング": the ten best run times with their names. It opens from the main
// window's command, or after a finished timed run, when it offers the run's time to the
// ranking and asks for a name if the time took a place. Its OK always leads back to the
// main window.

#include <array>

#include "practice/sound_player.h"
#include "records/ranking.h"
#include "ui/form_layout.h"

class QLabel;
class QLineEdit;

namespace yubimaru {

class ResetWindow;

class RankingWindow : public FixedWindow {
    Q_OBJECT

public:
    RankingWindow(Ranking& ranking, SoundPlayer& sound, QWidget* parent = nullptr);

    // The main window's "ランキング" command: the table as it stands, no name box.
    void showRankingFromCommand();
    // The results of a finished timed run: offers its time t to the ranking; a record
    // plays its fanfare, is starred and gets the name box.
    void showRankingAfterRun(double t);
    // Empties every name and time on screen (after the ranking itself was cleared).
    void showCleared();

signals:
    // OK was pressed and the window has hidden itself: the main window is to show.
    void closed();


private:
    void fillPlaces(const QString& namePrefix);
    void markPlace(int place, bool marked);
    void confirm();
    void resetRanking();

    Ranking& ranking_;
    SoundPlayer& sound_;
    std::array<QLabel*, Ranking::placeCount> nameLabels_{};
    std::array<QLabel*, Ranking::placeCount> timeLabels_{};
    std::array<QLabel*, Ranking::placeCount> starLabels_{};
    QLineEdit* newNameText_ = nullptr;
    ResetWindow* resetWindow_ = nullptr;  // Form4, owned through the parent
    // The window was opened after the run that made the current record, with its name
    // box shown: OK is to store the typed name.
    bool nameBoxOpened_ = false;
};

}  // namespace yubimaru
