#include "app/ranking_flow.h"

#include <QApplication>
#include <QObject>

#include "ui/message_box.h"

namespace yubimaru {

RankingFlow::RankingFlow(KeyConfKeeper& keeper, MainWindow& mainWindow, LazyWindow<RankingWindow>& rankingWindow)
    : keeper_(keeper), mainWindow_(mainWindow), rankingWindow_(rankingWindow) {}

void RankingFlow::connect(RankingWindow& window) {
    QObject::connect(&window, &RankingWindow::okPressed, &window, [this](const QString& typed) { storeName(typed); });
    QObject::connect(&window, &RankingWindow::resetConfirmed, &window, [this] { reset(); });
}

// Told from inside the engine's end of a run: the save is made at once, its word once the
// engine's call has returned.
void RankingFlow::recordTime(double seconds) {
    const auto saved = keeper_.recordTime(seconds, mainWindow_.countText());
    showMergedPlaces(saved.merged);
    if (const auto message = saved.message()) mainWindow_.messageLater(*message);
}

void RankingFlow::continueAfterResults(PracticeMode mode, QuestionKind kind) {
    if (!isRanked(mode, kind)) {
        mainWindow_.show();
        return;
    }
    rankingWindow_.get().showRankingAfterRun(keeper_.askName());
}

// OK in the ranking window names the record its name box was opened for, if any; the place
// shows the name as the file keeps it.
void RankingFlow::storeName(const QString& typed) {
    const auto named = keeper_.nameRecord(typed.toStdString(), mainWindow_.countText());
    if (!named) return;
    if (const auto place = named->place) {
        rankingWindow_.get().showStoredName(*place, QString::fromStdString(keeper_.ranking().places()[*place].name));
    }
    report(named->saved);
}

void RankingFlow::reset() {
    const auto saved = keeper_.clear(mainWindow_.countText());
    rankingWindow_.get().showCleared();
    report(saved);
}

std::string RankingFlow::typedName() const {
    const RankingWindow* window = rankingWindow_.built();
    return window ? window->typedName().toStdString() : "";
}

// A ranking window not built yet fills its places from the ranking when it first shows.
void RankingFlow::showMergedPlaces(bool merged) {
    if (RankingWindow* window = rankingWindow_.built(); merged && window) {
        window->showMergedPlaces(keeper_.placeAsked());
    }
}

// A save's word for the learner, in a message box.
void RankingFlow::report(const KeyConfKeeper::Saved& saved) {
    showMergedPlaces(saved.merged);
    if (const auto message = saved.message()) showMessageBox(QApplication::activeWindow(), *message);
}

}  // namespace yubimaru
