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

#include "app/run_connection.h"
#include "platform/after_first_paint.h"
#include "platform/launch_activation.h"
#include "platform/time_of_day.h"
#include "practice/word_list_reader.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"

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
    QObject::connect(&mainWindow_, &MainWindow::stripOptionsPicked, &mainWindow_, [this](const StripOptions& options) {
        if (const Status remembered = options_.remember(options); !remembered.ok()) {
            printLine(remembered.failure().words());
        }
    });
    QObject::connect(&mainWindow_, &MainWindow::statisticsRequested, &mainWindow_,
                     [this] { statisticsWindow_.get().showStatisticsFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::rankingRequested, &mainWindow_,
                     [this] { rankingWindow_.get().showRankingFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::resultsReady, &mainWindow_,
                     [this] { statisticsWindow_.get().showStatisticsAfterRun(); });
    QObject::connect(&mainWindow_, &MainWindow::endRequested, &mainWindow_, [this] { exitSaves_.end(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainWindow_,
                     [this](QSessionManager&) { saveForSessionEnd(); });
    // Shutdown, a lost session or Ctrl+C would end the program without a word: save first.
    QObject::connect(&stopSignals_, &StopSignals::stopRequested, &mainWindow_, [this] { exitSaves_.stop(); });
}

std::unique_ptr<StatisticsWindow> Program::buildStatisticsWindow() {
    auto window = std::make_unique<StatisticsWindow>(stats_);
    QObject::connect(window.get(), &StatisticsWindow::resultsConfirmed, window.get(),
                     [this] { ranking_.continueAfterResults(run_.state().mode, run_.state().kind); });
    QObject::connect(window.get(), &StatisticsWindow::recordsRequested, window.get(),
                     [this] { recordsWindow_.get().showRecords(); });
    return window;
}

std::unique_ptr<RankingWindow> Program::buildRankingWindow() {
    auto window = std::make_unique<RankingWindow>(keeper_.ranking(), sound_);
    ranking_.connect(*window);
    QObject::connect(window.get(), &RankingWindow::closed, &mainWindow_, &QWidget::show);
    return window;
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
    mainWindow_.showStripOptions(options_.stripOptions());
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
    if (RecordsWindow* records = recordsWindow_.built(); records && records->isVisible() && !records->exporting()) {
        records->refresh();
    }
}

int Program::exec(const LaunchToken& launch) {
    if (const int failure = start(launch); failure != 0 || !folder_.owned()) return failure;
    return QApplication::exec();
}

// The windows that show come to the front, a message box last so it stays on top; the one on
// top takes the focus by the later start's token, or asks for attention without one.
void Program::bringToFront(const LaunchToken& launch) {
    QWidget* top = nullptr;
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow_), static_cast<QWidget*>(statisticsWindow_.built()),
                            static_cast<QWidget*>(rankingWindow_.built()),
                            static_cast<QWidget*>(recordsWindow_.built()), QApplication::activeModalWidget()}) {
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

// The display is gone and the process ends right after this: what a stop signal saves is saved,
// and the socket for later starts goes, as the server's destructor would remove it.
void Program::displayLost() {
    exitSaves_.displayLost();
    folder_.stopListening();
}

// Records a stop could not save are named at the next start, until they are moved away.
void Program::tellOfRescueFiles() {
    if (const auto message = keeper_.rescueFilesMessage()) showMessageBox(&mainWindow_, *message);
}

bool Program::saveForSessionEnd() { return exitSaves_.saveForSessionEnd(); }

}  // namespace yubimaru
