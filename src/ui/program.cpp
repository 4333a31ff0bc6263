#include "ui/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <cstdio>

#include "platform/time_of_day.h"
#include "ui/run_connection.h"

namespace yubimaru {

Program::Program(SoundPlayer& sound)
    : random_(timeOfDaySeed()),
      settings_("Key.conf", codec_, files_),
      sound_(sound),
      mainWindow_(ranking_, settings_),
      run_(mainWindow_, stats_, random_, sound_, clock_),
      statisticsWindow_(stats_),
      rankingWindow_(ranking_, sound_) {
    // Windows are hidden and shown while the program goes on; only End ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    connectWindows();
}

void Program::connectWindows() {
    connectRun(mainWindow_, run_);
    QObject::connect(&mainWindow_, &MainWindow::statisticsRequested, &statisticsWindow_,
                     &StatisticsWindow::showStatisticsFromCommand);
    QObject::connect(&mainWindow_, &MainWindow::rankingRequested, &rankingWindow_,
                     &RankingWindow::showRankingFromCommand);
    QObject::connect(&mainWindow_, &MainWindow::resultsReady, &statisticsWindow_,
                     &StatisticsWindow::showStatisticsAfterRun);
    QObject::connect(&statisticsWindow_, &StatisticsWindow::resultsConfirmed, &rankingWindow_,
                     [this] { rankingWindow_.showRankingAfterRun(run_.totalTime()); });
    QObject::connect(&rankingWindow_, &RankingWindow::closed, &mainWindow_, &QWidget::show);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainWindow_,
                     [this](QSessionManager&) { saveForSessionEnd(); });
    // Shutdown, a lost session or Ctrl+C would end the program without a word: save first.
    QObject::connect(&stopSignals_, &StopSignals::stopRequested, &mainWindow_,
                     [this] { QCoreApplication::exit(saveForSessionEnd() ? 0 : 1); });
}

int Program::start() {
    if (const auto problem = mainWindow_.startUp()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ゆびまる"), QString::fromStdString(*problem),
                        QMessageBox::Ok);
        box.exec();
        return 1;
    }
    mainWindow_.show();
    return 0;
}

int Program::exec() {
    if (const int failure = start()) return failure;
    return QApplication::exec();
}

bool Program::saveForSessionEnd() {
    // No message box: the session may not allow one any more, and it is closing anyway.
    const auto problem = mainWindow_.saveSettings();
    if (problem) std::fprintf(stderr, "yubimaru: %s\n", problem->c_str());
    return !problem;
}

}  // namespace yubimaru
