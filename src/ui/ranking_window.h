#pragma once
// Form3, "ランキング": the ten best run times with their names. It opens from the main
// window's command, or after a finished timed run, when it is told the place the run took
// and shows it with the name box. It only shows the ranking: OK with what the name box holds
// and a reset go to whoever owns the ranking and its record awaiting a name, which then tells
// the window what to show. Its OK always leads back to the main window.

#include <QString>
#include <array>
#include <optional>

#include "keyconf/ranking.h"
#include "practice/sound_player.h"
#include "ui/form_layout.h"

class QLabel;
class QLineEdit;

namespace yubimaru {

class ResetWindow;

class RankingWindow : public FixedWindow {
    Q_OBJECT

public:
    RankingWindow(const Ranking& ranking, SoundPlayer& sound, QWidget* parent = nullptr);

    // The main window's "ランキング" command: the table as it stands, no name box.
    void showRankingFromCommand();
    // The results of a finished timed run, whose time is already in the ranking. With the
    // place it took: the fanfare plays, the place is starred and the name box opens.
    void showRankingAfterRun(std::optional<int> recordPlace);
    // Shows a stored name at its place, as stored (no leading blank).
    void showStoredName(int place, const QString& name);
    // Shows the places anew after the ranking took places merged from a changed file, with
    // the star on `recordPlace`, the record whose name is being asked; without one the star
    // and the name box go.
    void showMergedPlaces(std::optional<int> recordPlace);
    // Empties every name and time on screen (after the ranking itself was cleared); the star
    // and the name box go with the table.
    void showCleared();

    // What the name box holds; it keeps the last name typed, shown or not.
    QString typedName() const;

signals:
    // OK was pressed, with what the name box holds; the window hides itself next.
    void okPressed(const QString& typedName);
    // "はい" in the reset question: the whole ranking is to be emptied.
    void resetConfirmed();
    // OK was pressed and the window has hidden itself: the main window is to show.
    void closed();

private:
    void fillPlaces(const QString& namePrefix);
    void markPlace(std::optional<int> place);
    void confirm();

    const Ranking& ranking_;
    SoundPlayer& sound_;
    std::array<QLabel*, Ranking::placeCount> nameLabels_{};
    std::array<QLabel*, Ranking::placeCount> timeLabels_{};
    std::array<QLabel*, Ranking::placeCount> starLabels_{};
    QLineEdit* nameBox_ = nullptr;        // newNameText
    ResetWindow* resetWindow_ = nullptr;  // Form4, owned through the parent
    // What stands before each name: the table after a run shows them one blank in.
    QString namePrefix_;
};

}  // namespace yubimaru
