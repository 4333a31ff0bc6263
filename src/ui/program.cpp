#include "ui/program.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/number_format.h"
#include "platform/after_first_paint.h"
#include "platform/launch_activation.h"
#include "platform/time_of_day.h"
#include "records/settings_format.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"
#include "ui/run_connection.h"

namespace yubimaru {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr const char* mergedMessage = "「Key.conf」がほかで書き換えられていたので、両方の記録を合わせて保存しました。";

}  // namespace

Program::Program(SoundPlayer& sound)
    : random_(timeOfDaySeed()),
      settings_("Key.conf", codec_, files_),
      sound_(sound),
      history_("History.db"),
      run_(mainWindow_, *this, stats_, random_, sound_, clock_, history_) {
    if (auto folder = rescueFolder(environment("XDG_STATE_HOME"), environment("HOME"))) {
        rescueFiles_.emplace(*folder, codec_, files_);
    }
    // Windows are hidden and shown while the program goes on; only End ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    connectWindows();
}

Program::~Program() = default;

void Program::connectWindows() {
    connectRun(mainWindow_, run_);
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
        rankingWindow_ = std::make_unique<RankingWindow>(ranking_, sound_);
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
    if (const FolderOwner::Outcome folder = folder_.take(launch); folder != FolderOwner::Outcome::Owned) {
        if (folder == FolderOwner::Outcome::HandedOver) return 0;
        showMessageBox(nullptr, folder_.message());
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
    folder_.listenAfterFirstPaint(*mainWindow_.windowHandle(),
                                  [this](const LaunchToken& later) { bringToFront(later); });
    QTimer::singleShot(0, &mainWindow_, [this] { tellOfRescueFiles(); });
    openHistoryAfterFirstPaint();
    return 0;
}

// Start-up does not wait for SQLite. Whatever needs the history before then (a run, the
// records window) opens it itself.
void Program::openHistoryAfterFirstPaint() {
    historyOpening_ = std::make_unique<AfterFirstPaint>(
        *mainWindow_.windowHandle(), [this] { history_.open(); }, std::chrono::seconds(1));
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

void Program::runBegan(const RunOpening& opening) { history_.runBegan(opening); }

void Program::pressJudged(const JudgedPress& press) { history_.pressJudged(press); }

void Program::runEnded(const RunClosing& closing) {
    history_.runEnded(closing);
    if (closing.finished && isRanked(closing.mode)) recordRunTime(closing.time);
}

void Program::recordRunTime(double seconds) {
    const auto place = ranking_.insertTime(seconds);
    if (!place) return;
    unnamedRecord_ = UnnamedRecord{*place, false};
    saveOrReport();
}

// OK on a finished run's results: a ranked run goes on to the ranking; any other (苦手克服)
// back to the main window.
void Program::continueAfterResults() {
    if (!isRanked(run_.state().mode)) {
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
    rankingWindow().showRankingAfterRun(place);
}

// OK in the ranking window names the record its name box was opened for, if any.
void Program::storeName(const QString& typed) {
    if (!unnamedRecord_ || !unnamedRecord_->nameAsked) return;
    const int place = unnamedRecord_->place;
    unnamedRecord_.reset();
    // Stored as the file will give it back, and shown so.
    const std::string name = storedName(typed.toStdString(), codec_);
    ranking_.setName(place, name);
    rankingWindow().showStoredName(place, QString::fromStdString(name));
    saveOrReport();
}

void Program::resetRanking() {
    ranking_.clear();
    // The record awaiting its name is gone with the table.
    unnamedRecord_.reset();
    rankingWindow().showCleared();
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
    if (std::exchange(mergeToTell_, false)) mainWindow_.message(mergedMessage);
    if (const auto lost = history_.flush()) mainWindow_.message(*lost);
    QCoreApplication::exit(0);
}

void Program::stop() {
    // Without a read "Key.conf" (the start-up message is showing) there is nothing to keep.
    if (!recordsLoaded_) {
        QCoreApplication::exit(1);
        return;
    }
    QCoreApplication::exit(saveOrRescue() ? 0 : 1);
}

// The display is gone and the process ends right after this: what a stop signal saves is saved,
// and the socket for later starts goes, as the server's destructor would remove it.
void Program::displayLost() {
    if (recordsLoaded_) saveOrRescue();
    folder_.stopListening();
}

// The last save as the program ends: when "Key.conf" refuses it, the records go to a rescue file.
bool Program::saveOrRescue() {
    if (saveForSessionEnd()) return true;
    rescue();
    return false;
}

void Program::rescue() {
    if (!rescueFiles_) {
        std::fputs("yubimaru: HOME が設定されていないため、保存できなかった記録を残す場所がありません。\n", stderr);
        return;
    }
    const auto written = rescueFiles_->write(ranking_, parseCount(mainWindow_.countText()), localTimeNow());
    if (const auto* problem = std::get_if<RecordsError>(&written)) {
        std::fprintf(stderr, "yubimaru: %s\n", problem->message.c_str());
        return;
    }
    std::fprintf(stderr, "yubimaru: 保存できなかった記録を「%s」に残しました（「Key.conf」と同じ形式です）。\n",
                 std::get<std::filesystem::path>(written).c_str());
}

// Records a stop could not save are named at the next start, until they are moved away.
void Program::tellOfRescueFiles() {
    if (!rescueFiles_) return;
    const auto found = rescueFiles_->list();
    if (found.empty()) return;
    showMessageBox(&mainWindow_, rescueFilesNotice(found, rescueFiles_->folder()));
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
        ranking_.setName(unnamedRecord_->place, storedName(rankingWindow().typedName().toStdString(), codec_));
    }
    // No message box: the session may not allow one any more, and it is closing anyway.
    const auto problem = save();
    if (problem) std::fprintf(stderr, "yubimaru: %s\n", problem->message.c_str());
    if (std::exchange(mergeToTell_, false)) std::fprintf(stderr, "yubimaru: %s\n", mergedMessage);
    return !problem;
}

// Every save first merges what was changed in "Key.conf" behind the program; the caller tells
// the user of a merge (mergeToTell_).
std::optional<RecordsError> Program::save() {
    if (!recordsLoaded_) return RecordsError{"「Key.conf」を読み込めなかったので、書き込みません。"};
    std::optional<int> record;
    if (unnamedRecord_) record = unnamedRecord_->place;
    auto outcome = settings_.saveMergingChanges(ranking_, mainWindow_.countText(), record);
    if (auto* problem = std::get_if<RecordsError>(&outcome)) return std::move(*problem);
    if (std::get<SettingsFile::SaveOutcome>(outcome) == SettingsFile::SaveOutcome::Merged) showMergedRanking(record);
    return std::nullopt;
}

// The record awaiting its name may have moved in the merge (to `record`), or fallen out of the ten.
void Program::showMergedRanking(std::optional<int> record) {
    mergeToTell_ = true;
    if (unnamedRecord_) {
        if (record) {
            unnamedRecord_->place = *record;
        } else {
            unnamedRecord_.reset();
        }
    }
    std::optional<int> starred;
    if (unnamedRecord_ && unnamedRecord_->nameAsked) starred = unnamedRecord_->place;
    // A ranking window not built yet fills its places from the ranking when it first shows.
    if (rankingWindow_) rankingWindow_->showMergedPlaces(starred);
}

void Program::saveOrReport() {
    if (const auto problem = save()) {
        showMessageBox(QApplication::activeWindow(), problem->message);
    } else if (std::exchange(mergeToTell_, false)) {
        showMessageBox(QApplication::activeWindow(), mergedMessage);
    }
}

}  // namespace yubimaru
