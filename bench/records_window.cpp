// "これまでの記録" over a five-year "History.db": the real records window over the program's
// own HistoryKeeper, on Qt's offscreen platform. Prints the time from constructing the window
// to the end of its first paint, and for each period from its click until its figures are
// painted, with the click's own time and the main thread's longest stall meanwhile (a 1 ms
// timer's largest gap), each as median and max of several rounds.
//
//   records_window [five-year file] [rounds]
//
// The five-year file is the one bench/history_scale builds and keeps (default:
// history_scale.work/five-years.db in the current folder, where history_scale run from the
// same folder leaves it); the window reads a copy of it. The keeper opens the file before the
// first round, as the program does once its main window is painted, so the rounds time the
// window, not SQLite's opening. The periods follow the wall clock, so the file's last days
// fall into 7日間 only for about a week after the file's end (2026-12-14).

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_window.h"
#include "history/history_keeper.h"
#include "platform/posix_file_access.h"
#include "platform/time_of_day.h"
#include "ui/records_window.h"

namespace {

namespace fs = std::filesystem;
using yubimaru::bench::nowSeconds;
using yubimaru::bench::StallWatch;

constexpr double goalMs = 200;
constexpr double stallGoalMs = 50;

// Notes a paint of any widget in the watched window. A window paints itself and its children
// in one pass inside one event, so once processEvents returns after a paint was seen, the
// whole pass is done.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) { QApplication::instance()->installEventFilter(this); }
    ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    void waitForPaint() {
        painted_ = false;
        const double giveUp = nowSeconds() + 10;
        while (!painted_ && nowSeconds() < giveUp) QApplication::processEvents();
        if (!painted_) std::printf("(no paint within 10 s)\n");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_)
            painted_ = true;
        return false;
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

void printFigures(const char* what, std::vector<double> ms, double goal = goalMs) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s (%zu rounds): median %.1f ms, max %.1f ms (goal each < %.0f ms)\n", what, ms.size(),
                ms[ms.size() / 2], ms.back(), goal);
}

// Constructing the window and showing it until its first paint is done.
double openOnce(yubimaru::HistoryKeeper& keeper) {
    const double start = nowSeconds();
    yubimaru::RecordsWindow window(keeper);
    PaintWatch watch(&window);
    window.showRecords();
    watch.waitForPaint();
    return (nowSeconds() - start) * 1000;
}

constexpr const char* periodNames[] = {"今日", "7日間", "30日間", "すべて"};

// Each period in turn, clicked until its figures are painted: the time until then, the click's
// own work, and the main thread's longest stall meanwhile.
struct Switching {
    std::vector<double> untilShown;
    std::vector<double> click;
    std::vector<double> stall;
};

std::vector<Switching> switchPeriods(yubimaru::HistoryKeeper& keeper, int rounds) {
    yubimaru::RecordsWindow window(keeper);
    PaintWatch watch(&window);
    window.showRecords();
    watch.waitForPaint();
    StallWatch stalls;
    std::vector<Switching> periods(std::size(periodNames));
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t p = 0; p < periods.size(); ++p) {
            auto* option = window.findChild<QAbstractButton*>(QStringLiteral("periodOption_%1").arg(p));
            QApplication::processEvents();
            stalls.reset();
            const double start = nowSeconds();
            option->click();
            periods[p].click.push_back((nowSeconds() - start) * 1000);
            const double giveUp = nowSeconds() + 30;
            while (window.waiting() && nowSeconds() < giveUp)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            watch.waitForPaint();
            periods[p].untilShown.push_back((nowSeconds() - start) * 1000);
            periods[p].stall.push_back(stalls.longestMs());
        }
    }
    return periods;
}

int measure(const fs::path& fiveYears, int rounds) {
    if (!fs::exists(fiveYears)) {
        std::fprintf(stderr, "no five-year file at %s: run history_scale from this folder first\n", fiveYears.c_str());
        return 1;
    }
    QTemporaryDir folder;
    const fs::path file = fs::path(folder.path().toStdString()) / "History.db";
    fs::copy_file(fiveYears, file);
    std::printf("file: %.1f MB; load average %s\n", static_cast<double>(fs::file_size(file)) / 1e6,
                yubimaru::bench::loadAverage().c_str());

    const yubimaru::PosixFileAccess files;
    yubimaru::HistoryKeeper keeper(file, files, yubimaru::wallTimeNow, [](const std::string&) {});
    keeper.tellOnStderr(true);
    keeper.open();
    keeper.finishOpening();

    std::vector<double> openings;
    openings.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) openings.push_back(openOnce(keeper));
    std::printf("first opening %.1f ms\n", openings.front());
    printFigures("opening これまでの記録 (7日間) until painted", openings);
    const std::vector<Switching> periods = switchPeriods(keeper, rounds);
    for (std::size_t p = 0; p < periods.size(); ++p) {
        const std::string name = periodNames[p];
        printFigures(("switching to " + name + " until its figures are painted").c_str(), periods[p].untilShown);
        printFigures("  of which the click itself (on the main thread)", periods[p].click);
        printFigures("  the main thread's longest stall meanwhile", periods[p].stall, stallGoalMs);
    }
    std::printf("load average %s\n", yubimaru::bench::loadAverage().c_str());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    yubimaru::bench::prepareApplication();
    QApplication application(argc, argv);
    yubimaru::setUpFonts();
    const fs::path fiveYears = argc > 1 ? fs::path(argv[1]) : fs::path("history_scale.work/five-years.db");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    try {
        return measure(fiveYears, rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "records_window: %s\n", error.what());
        return 1;
    }
}
