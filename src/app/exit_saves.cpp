#include "app/exit_saves.h"

#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/time_of_day.h"
#include "ui/message_box.h"

namespace yubimaru {
namespace {

void printLine(const std::string& text) { std::fprintf(stderr, "yubimaru: %s\n", text.c_str()); }

}  // namespace

ExitSaves::ExitSaves(KeyConfKeeper& keeper, HistoryKeeper& history, PracticeRun& run, MainWindow& mainWindow,
                     RankingFlow& ranking)
    : keeper_(keeper), history_(history), run_(run), mainWindow_(mainWindow), ranking_(ranking) {}

// Runs the history could not take are said to be lost: the file has refused them at every run's
// end already, and a learner who cannot mend it would otherwise have no way out.
void ExitSaves::end() {
    const auto last = keeper_.saveOrRescue(mainWindow_.countText(), ranking_.typedName(), localTimeNow());
    ranking_.showMergedPlaces(last.merged);
    std::string said;
    for (const std::string& line : last.said) said += (said.empty() ? "" : "\n\n") + line;
    history_.tellOnStderr(true);  // no box may wait for a click now
    if (const Status flushed = history_.flush(); !flushed.ok())
        said += (said.empty() ? "" : "\n\n") + flushed.failure().words();
    if (!said.empty()) showMessageBox(QApplication::activeWindow(), said);
    QCoreApplication::exit(last.kept() ? 0 : 1);
}

void ExitSaves::stop() {
    if (!keeper_.loaded()) {
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(saveAtExit(true) ? 0 : 1);
}

void ExitSaves::displayLost() {
    if (keeper_.loaded()) saveAtExit(true);
}

bool ExitSaves::saveForSessionEnd() { return saveAtExit(false); }

// The program ends without the End command: the run in progress goes to the history as aborted,
// and the records are saved (to a rescue file too, when `rescue` and "Key.conf" refuses them).
bool ExitSaves::saveAtExit(bool rescue) {
    if (!keeper_.loaded()) return false;
    history_.tellOnStderr(true);
    run_.abortForExit();
    // "Key.conf" first: it never waits for the history's last write.
    const auto last = rescue ? keeper_.saveOrRescue(mainWindow_.countText(), ranking_.typedName(), localTimeNow())
                             : keeper_.saveAsTheProgramEnds(mainWindow_.countText(), ranking_.typedName());
    ranking_.showMergedPlaces(last.merged);
    for (const std::string& line : last.said) printLine(line);
    if (const Status flushed = history_.flush(); !flushed.ok()) printLine(flushed.failure().words());
    history_.tellOnStderr(false);
    return last.saved;
}

}  // namespace yubimaru
