#include "app/program.h"

#include <QApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "platform/after_first_paint.h"
#include "platform/launch_activation.h"
#include "platform/time_of_day.h"
#include "practice/word_list_reader.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"
#include "app/run_connection.h"

namespace yubimaru {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void printLine(const std::string& text) { std::fprintf(stderr, "yubimaru: %s\n", text.c_str()); }

}  // namespace

Program::Program(SoundPlayer& sound)
    : random_(timeOfDaySeed()),
      keeper_("Key.conf", codec_, files_, rescueFolder(environment("XDG_STATE_HOME"), environment("HOME"))),
      sound_(sound),
      history_(
          "History.db", files_, wallTimeNow, [this](const std::string& message) { mainWindow_.messageLater(message); },
          [this](std::function<void()> take) { takeHistoryOpeningLater(std::move(take)); }),
      run_(mainWindow_, runLog_, stats_, random_, sound_, clock_, history_) {
    // Windows are hidden and shown while the program goes on; only End ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    connectWindows();
}

// The history's opening hands its end to the main window, which goes first: it is waited for
// here, its message on stderr.
Program::~Program() {
    history_.tellOnStderr(true);
    history_.finishOpening();
}

void Program::connectWindows() {
    connectRun(mainWindow_, run_, [this] { return readyToStart(); });
    QObject::connect(&mainWindow_, &MainWindow::kindPicked, &mainWindow_,
                     [this](QuestionKind kind) { rememberKind(kind); });
    QObject::connect(&mainWindow_, &MainWindow::statisticsRequested, &mainWindow_,
                     [this] { statisticsWindow().showStatisticsFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::rankingRequested, &mainWindow_,
                     [this] { rankingWindow().showRankingFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::resultsReady, &mainWindow_,
                     [this] { statisticsWindow().showStatisticsAfterRun(); });
    QObject::connect(&mainWindow_, &MainWindow::endRequested, &mainWindow_, [this] { end(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainWindow_,
                     [this](QSessionManager&) { saveForSessionEnd(); });
    // Shutdown, a lost session or Ctrl+C would end the program without a word: save first.
    QObject::connect(&stopSignals_, &StopSignals::stopRequested, &mainWindow_, [this] { stop(); });
}

StatisticsWindow& Program::statisticsWindow() {
    if (!statisticsWindow_) {
        statisticsWindow_ = std::make_unique<StatisticsWindow>(stats_);
        QObject::connect(statisticsWindow_.get(), &StatisticsWindow::resultsConfirmed, statisticsWindow_.get(),
                         [this] { continueAfterResults(); });
        QObject::connect(statisticsWindow_.get(), &StatisticsWindow::recordsRequested, statisticsWindow_.get(),
                         [this] { recordsWindow().showRecords(); });
    }
    return *statisticsWindow_;
}

RankingWindow& Program::rankingWindow() {
    if (!rankingWindow_) {
        rankingWindow_ = std::make_unique<RankingWindow>(keeper_.ranking(), sound_);
        QObject::connect(rankingWindow_.get(), &RankingWindow::okPressed, rankingWindow_.get(),
                         [this](const QString& typed) { storeName(typed); });
        QObject::connect(rankingWindow_.get(), &RankingWindow::resetConfirmed, rankingWindow_.get(),
                         [this] { resetRanking(); });
        QObject::connect(rankingWindow_.get(), &RankingWindow::closed, &mainWindow_, &QWidget::show);
    }
    return *rankingWindow_;
}

RecordsWindow& Program::recordsWindow() {
    if (!recordsWindow_) recordsWindow_ = std::make_unique<RecordsWindow>(history_);
    return *recordsWindow_;
}

int Program::start(const LaunchToken& launch) {
    mainWindow_.startUp();
    // The folder is taken before "Key.conf" is read, so no other program can write it
    // between this program's reading and its writing.
    const auto folder = folder_.take(launch);
    if (!folder.ok()) {
        showMessageBox(nullptr, folder.failure().words());
        return 1;
    }
    if (folder.value() == FolderOwner::Outcome::HandedOver) return 0;
    const auto loaded = keeper_.load();
    if (!loaded.ok()) {
        showMessageBox(nullptr, loaded.failure().words());
        return 1;
    }
    mainWindow_.showCount(loaded.value());
    mainWindow_.showKind(options_.load());
    showInsideScreen(&mainWindow_);
    // Later starts are answered once the window is on the screen: listening is not needed to paint it.
    folder_.listenAfterFirstPaint(*mainWindow_.windowHandle(),
                                  [this](const LaunchToken& later) { bringToFront(later); });
    QTimer::singleShot(0, &mainWindow_, [this] { tellOfRescueFiles(); });
    openHistoryAfterFirstPaint();
    return 0;
}

// Start-up does not wait for SQLite. Whatever needs the history before then (a run, the
// records window) opens it itself. The opening runs on a thread of its own; when it takes long
// enough to be noticed (a large file brought up to this version), the main window says so
// until it ends.
void Program::openHistoryAfterFirstPaint() {
    historyOpening_ = std::make_unique<AfterFirstPaint>(
        *mainWindow_.windowHandle(),
        [this] {
            history_.open();
            QTimer::singleShot(std::chrono::milliseconds(200), &mainWindow_, [this] {
                if (history_.opening()) mainWindow_.showHistoryUpdating(true);
            });
        },
        std::chrono::seconds(1));
}

// From the opening's thread: its outcome is taken on the GUI thread, in the event loop, and the
// windows show what it came to. Queued to the main window, which goes before the history.
void Program::takeHistoryOpeningLater(std::function<void()> take) {
    QMetaObject::invokeMethod(
        &mainWindow_,
        [this, take = std::move(take)] {
            take();
            historyOpened();
        },
        Qt::QueuedConnection);
}

// The runs of this start that waited are in the file now: the records window, if it shows,
// reads the whole history again.
void Program::historyOpened() {
    mainWindow_.showHistoryUpdating(false);
    if (recordsWindow_ && recordsWindow_->isVisible() && !recordsWindow_->exporting()) recordsWindow_->refresh();
}

int Program::exec(const LaunchToken& launch) {
    if (const int failure = start(launch); failure != 0 || !folder_.owned()) return failure;
    return QApplication::exec();
}

// The windows that show come to the front, a message box last so it stays on top; the one on
// top takes the focus by the later start's token, or asks for attention without one.
void Program::bringToFront(const LaunchToken& launch) {
    QWidget* top = nullptr;
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow_), static_cast<QWidget*>(statisticsWindow_.get()),
                            static_cast<QWidget*>(rankingWindow_.get()), static_cast<QWidget*>(recordsWindow_.get()),
                            QApplication::activeModalWidget()}) {
        if (!window || !window->isVisible()) continue;
        showInsideScreen(window);
        window->raise();
        top = window;
    }
    if (top) activateForLaunch(*top->windowHandle(), launch);
}

// A ことば run needs the word list, read from the working folder when the first one starts (the
// start-up does not wait for it). A list that cannot be used is said once, and ことば is off; キー
// stands in for this start only, so "Options.conf" keeps ことば for the day the list is back.
bool Program::readyToStart() {
    if (run_.selectedKind() != QuestionKind::Words || wordsRead_) return true;
    auto words = readWordList("words.txt", files_);
    if (!words.ok()) {
        showMessageBox(&mainWindow_, words.failure().words() + "「ことば」は選べません。");
        mainWindow_.refuseWords();
        return false;
    }
    run_.setWords(std::move(words).value());
    wordsRead_ = true;
    return true;
}

// The kind the learner chose is the next start's too. Not kept, it costs one click at that start: a line on
// stderr is all that is said.
void Program::rememberKind(QuestionKind kind) {
    if (const Status remembered = options_.remember(kind); !remembered.ok()) printLine(remembered.failure().words());
}

// Told from inside the engine's end of a run: the save is made at once, its word once the
// engine's call has returned.
void Program::recordRunTime(double seconds) {
    const auto saved = keeper_.recordTime(seconds, mainWindow_.countText());
    showMergedPlaces(saved.merged);
    if (const auto message = saved.message()) mainWindow_.messageLater(*message);
}

// OK on a finished run's results: a ranked run goes on to the ranking; any other (苦手克服, or
// かな and ことば) back to the main window.
void Program::continueAfterResults() {
    if (!isRanked(run_.state().mode, run_.state().kind)) {
        mainWindow_.show();
        return;
    }
    showRankingAfterRun();
}

void Program::showRankingAfterRun() { rankingWindow().showRankingAfterRun(keeper_.askName()); }

// OK in the ranking window names the record its name box was opened for, if any; the place
// shows the name as the file keeps it.
void Program::storeName(const QString& typed) {
    const auto named = keeper_.nameRecord(typed.toStdString(), mainWindow_.countText());
    if (!named) return;
    if (const auto place = named->place) {
        rankingWindow().showStoredName(*place, QString::fromStdString(keeper_.ranking().places()[*place].name));
    }
    report(named->saved);
}

void Program::resetRanking() {
    const auto saved = keeper_.clear(mainWindow_.countText());
    rankingWindow().showCleared();
    report(saved);
}

// End always ends the program, keeping what can be kept. "Key.conf" is saved first, whatever
// becomes of the history; records it refuses go to a rescue file, as at a stop. Runs the history
// could not take are said to be lost: the file has refused them at every run's end already, and
// a learner who cannot mend it would otherwise have no way out. One message says what was kept
// where and what was not. The exit code is 1 only when the records could be kept nowhere.
void Program::end() {
    const auto last = keeper_.saveOrRescue(mainWindow_.countText(), typedName(), localTimeNow());
    showMergedPlaces(last.merged);
    std::string said;
    for (const std::string& line : last.said) said += (said.empty() ? "" : "\n\n") + line;
    history_.tellOnStderr(true);  // no box may wait for a click now
    if (const Status flushed = history_.flush(); !flushed.ok())
        said += (said.empty() ? "" : "\n\n") + flushed.failure().words();
    if (!said.empty()) showMessageBox(QApplication::activeWindow(), said);
    QCoreApplication::exit(last.kept() ? 0 : 1);
}

void Program::stop() {
    // Without a read "Key.conf" (the start-up message is showing) there is nothing to keep.
    if (!keeper_.loaded()) {
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(saveAtExit(true) ? 0 : 1);
}

// The display is gone and the process ends right after this: what a stop signal saves is saved,
// and the socket for later starts goes, as the server's destructor would remove it.
void Program::displayLost() {
    if (keeper_.loaded()) saveAtExit(true);
    folder_.stopListening();
}

// Records a stop could not save are named at the next start, until they are moved away.
void Program::tellOfRescueFiles() {
    if (const auto message = keeper_.rescueFilesMessage()) showMessageBox(&mainWindow_, *message);
}

bool Program::saveForSessionEnd() { return saveAtExit(false); }

// The program ends without the End command: the run in progress goes to the history as aborted,
// and the records are saved (to a rescue file too, when `rescue` and "Key.conf" refuses them).
// No message box: the session may not allow one any more, and it is closing anyway.
bool Program::saveAtExit(bool rescue) {
    if (!keeper_.loaded()) return false;
    history_.tellOnStderr(true);
    run_.abortForExit();
    // "Key.conf" first: it never waits for the history's last write.
    const auto last = rescue ? keeper_.saveOrRescue(mainWindow_.countText(), typedName(), localTimeNow())
                             : keeper_.saveAsTheProgramEnds(mainWindow_.countText(), typedName());
    showMergedPlaces(last.merged);
    for (const std::string& line : last.said) printLine(line);
    if (const Status flushed = history_.flush(); !flushed.ok()) printLine(flushed.failure().words());
    history_.tellOnStderr(false);
    return last.saved;
}

// What the ranking window's name box holds; the empty text before the window is built.
std::string Program::typedName() const { return rankingWindow_ ? rankingWindow_->typedName().toStdString() : ""; }

// A save's word for the learner, in a message box.
void Program::report(const KeyConfKeeper::Saved& saved) {
    showMergedPlaces(saved.merged);
    if (const auto message = saved.message()) showMessageBox(QApplication::activeWindow(), *message);
}

// A merge moved the places the ranking window shows, and the star of a record whose name box is
// open. A ranking window not built yet fills its places from the ranking when it first shows.
void Program::showMergedPlaces(bool merged) {
    if (merged && rankingWindow_) rankingWindow_->showMergedPlaces(keeper_.placeAsked());
}

}  // namespace yubimaru
