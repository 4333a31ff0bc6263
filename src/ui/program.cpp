#include "ui/program.h"

#include <QApplication>
#include <QSessionManager>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/after_first_paint.h"
#include "platform/time_of_day.h"
#include "records/settings_format.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"
#include "ui/run_connection.h"

namespace yubimaru {

Program::Program(SoundPlayer& sound)
    : random_(timeOfDaySeed()),
      settings_("Key.conf", codec_, files_),
      sound_(sound),
      history_("History.db"),
      run_(mainWindow_, *this, stats_, random_, sound_, clock_, history_),
      statisticsWindow_(stats_),
      rankingWindow_(ranking_, sound_),
      recordsWindow_(history_) {
    // Windows are hidden and shown while the program goes on; only End ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    connectWindows();
}

Program::~Program() = default;

void Program::connectWindows() {
    connectRun(mainWindow_, run_);
    QObject::connect(&mainWindow_, &MainWindow::statisticsRequested, &statisticsWindow_,
                     &StatisticsWindow::showStatisticsFromCommand);
    QObject::connect(&mainWindow_, &MainWindow::rankingRequested, &rankingWindow_,
                     &RankingWindow::showRankingFromCommand);
    QObject::connect(&mainWindow_, &MainWindow::resultsReady, &statisticsWindow_,
                     &StatisticsWindow::showStatisticsAfterRun);
    QObject::connect(&statisticsWindow_, &StatisticsWindow::resultsConfirmed, &rankingWindow_,
                     [this] { continueAfterResults(); });
    QObject::connect(&statisticsWindow_, &StatisticsWindow::recordsRequested, &recordsWindow_,
                     &RecordsWindow::showRecords);
    QObject::connect(&rankingWindow_, &RankingWindow::okPressed, &rankingWindow_,
                     [this](const QString& typed) { storeName(typed); });
    QObject::connect(&rankingWindow_, &RankingWindow::resetConfirmed, &rankingWindow_, [this] { resetRanking(); });
    QObject::connect(&rankingWindow_, &RankingWindow::closed, &mainWindow_, &QWidget::show);
    QObject::connect(&mainWindow_, &MainWindow::endRequested, &mainWindow_, [this] { end(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainWindow_,
                     [this](QSessionManager&) { saveForSessionEnd(); });
    // Shutdown, a lost session or Ctrl+C would end the program without a word: save first.
    QObject::connect(&stopSignals_, &StopSignals::stopRequested, &mainWindow_, [this] { stop(); });
}

int Program::start() {
    mainWindow_.startUp();
    // The folder is taken before "Key.conf" is read, so no other program can write it
    // between this program's reading and its writing.
    if (const FolderOwner::Outcome folder = folder_.take(); folder != FolderOwner::Outcome::Owned) {
        if (folder != FolderOwner::Outcome::HandedOver) showMessageBox(nullptr, folder_.message());
        return 1;
    }
    // No other program can be saving here now: what lies beside the file is left over.
    settings_.removeLeftovers();

    const auto loaded = settings_.load(ranking_);
    if (const auto* problem = std::get_if<RecordsError>(&loaded)) {
        showMessageBox(nullptr, problem->message);
        return 1;
    }
    recordsLoaded_ = true;
    mainWindow_.showCount(std::get<std::int16_t>(loaded));
    showInsideScreen(&mainWindow_);
    // Later starts are answered once the window is on the screen: listening is not needed to paint it.
    folder_.listenAfterFirstPaint(*mainWindow_.windowHandle(), [this] { bringToFront(); });
    openHistoryAfterFirstPaint();
    return 0;
}

// Start-up does not wait for SQLite. Whatever needs the history before then (a run, the
// records window) opens it itself.
void Program::openHistoryAfterFirstPaint() {
    historyOpening_ = std::make_unique<AfterFirstPaint>(
        *mainWindow_.windowHandle(), [this] { history_.open(); }, std::chrono::seconds(1));
}

int Program::exec() {
    if (const int failure = start()) return failure;
    return QApplication::exec();
}

// The windows that show come to the front, a message box last so it stays on top.
void Program::bringToFront() {
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow_), static_cast<QWidget*>(&statisticsWindow_),
                            static_cast<QWidget*>(&rankingWindow_), static_cast<QWidget*>(&recordsWindow_)}) {
        if (window->isVisible()) showOnTop(window);
    }
    if (QWidget* box = QApplication::activeModalWidget()) showOnTop(box);
}

void Program::runBegan(const RunOpening& opening) { history_.runBegan(opening); }

void Program::pressJudged(const JudgedPress& press) { history_.pressJudged(press); }

void Program::runEnded(const RunClosing& closing) {
    history_.runEnded(closing);
    if (closing.finished && closing.mode == PracticeMode::Timed) recordRunTime(closing.time);
}

void Program::recordRunTime(double seconds) {
    const auto place = ranking_.insertTime(seconds);
    if (!place) return;
    unnamedRecord_ = UnnamedRecord{*place, false};
    saveOrReport();
}

// OK on a finished run's results: a timed run goes on to the ranking; a 苦手克服 run, never
// ranked, back to the main window.
void Program::continueAfterResults() {
    if (run_.state().mode == PracticeMode::WeakKeys) {
        mainWindow_.show();
        return;
    }
    showRankingAfterRun();
}

void Program::showRankingAfterRun() {
    std::optional<int> place;
    if (unnamedRecord_) {
        place = unnamedRecord_->place;
        unnamedRecord_->nameAsked = true;
    }
    rankingWindow_.showRankingAfterRun(place);
}

// OK in the ranking window names the record its name box was opened for, if any.
void Program::storeName(const QString& typed) {
    if (!unnamedRecord_ || !unnamedRecord_->nameAsked) return;
    const int place = unnamedRecord_->place;
    unnamedRecord_.reset();
    // Stored as the file will give it back, and shown so.
    const std::string name = storedName(typed.toStdString(), codec_);
    ranking_.setName(place, name);
    rankingWindow_.showStoredName(place, QString::fromStdString(name));
    saveOrReport();
}

void Program::resetRanking() {
    ranking_.clear();
    // The record awaiting its name is gone with the table.
    unnamedRecord_.reset();
    rankingWindow_.showCleared();
    saveOrReport();
}

// A failed save of "Key.conf" keeps the program and its records: End can be tried again.
// Runs the history could not take are said to be lost, and the program ends all the same: the
// file has refused them at every run's end already, and a learner who cannot mend it would
// otherwise have no way out.
void Program::end() {
    if (const auto problem = save()) {
        mainWindow_.message(problem->message);
        return;
    }
    if (const auto lost = history_.flush()) mainWindow_.message(*lost);
    QCoreApplication::exit(0);
}

void Program::stop() {
    // Without a read "Key.conf" (the start-up message is showing) there is nothing to keep.
    if (!recordsLoaded_) {
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(saveForSessionEnd() ? 0 : 1);
}

bool Program::saveForSessionEnd() {
    if (!recordsLoaded_) return false;
    // The run in progress goes to the history as aborted; the session may not allow a box.
    history_.tellOnStderr(true);
    run_.abortForExit();
    if (const auto lost = history_.flush()) std::fprintf(stderr, "yubimaru: %s\n", lost->c_str());
    history_.tellOnStderr(false);
    // A name typed for a record but not yet confirmed is kept as typed.
    if (unnamedRecord_ && unnamedRecord_->nameAsked) {
        ranking_.setName(unnamedRecord_->place, storedName(rankingWindow_.typedName().toStdString(), codec_));
    }
    // No message box: the session may not allow one any more, and it is closing anyway.
    const auto problem = save();
    if (problem) std::fprintf(stderr, "yubimaru: %s\n", problem->message.c_str());
    return !problem;
}

std::optional<RecordsError> Program::save() {
    if (!recordsLoaded_) return RecordsError{"「Key.conf」を読み込めなかったので、書き込みません。"};
    return settings_.save(ranking_, mainWindow_.countText());
}

void Program::saveOrReport() {
    if (const auto problem = save()) showMessageBox(QApplication::activeWindow(), problem->message);
}

}  // namespace yubimaru
