// The history's opening as the program does it, over the five-year "History.db" as version 1 left
// it: the real program on Qt's offscreen platform starts in a working folder holding the file,
// paints its window and opens the history on the opening's own thread, which brings the file up
// to this version. Prints, for each round, how long the opening took, the main thread's longest
// stall meanwhile (a 1 ms timer's largest gap, from the opening's start to its outcome taken on
// the main thread), and when the main window's line "記録を更新しています…" showed and went.
//
//   history_opening [version-1 file] [rounds]
//
// The version-1 file is the one bench/history_scale builds and keeps (default:
// history_scale.work/five-years-version1.db in the current folder); each round opens a fresh
// copy of it, written to the disk first.
//
// Goal: the main thread never stalls 100 ms or more while the opening runs.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "bench_window.h"
#include "history/sqlite_database.h"
#include "platform/fonts.h"
#include "support/sound_fakes.h"

namespace {

namespace fs = std::filesystem;
using yubimaru::bench::nowSeconds;
using yubimaru::bench::StallWatch;

constexpr double stallGoalMs = 100;

std::int64_t integerOf(const fs::path& file, const char* query) {
    auto opened = yubimaru::SqliteDatabase::open(file, yubimaru::SqliteDatabase::Access::ReadOnly);
    if (!std::holds_alternative<yubimaru::SqliteDatabase>(opened)) return -1;
    auto value = std::get<yubimaru::SqliteDatabase>(opened).queryInteger(query);
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : -1;
}

struct Round {
    double openingMs = 0;
    double stallMs = 0;
    double shownAfterMs = -1;  // -1: the line never showed
    bool hiddenAtEnd = false;
    std::int64_t version = 0;
};

// One start of the program in a folder of its own, until the history's opening is taken.
Round openOnce(const fs::path& version1) {
    QTemporaryDir folder;
    const fs::path here(folder.path().toStdString());
    fs::copy_file(YUBIMARU_DATA_DIR "/Key.conf", here / "Key.conf");
    fs::copy_file(version1, here / "History.db");
    sync();
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    Round round;
    {
        yubimaru::testing::SilentSound sound;
        yubimaru::Program program(sound);
        if (program.start() != 0) {
            std::fprintf(stderr, "the program did not start\n");
            std::exit(2);
        }
        QLabel* line = nullptr;  // the main window's, found as a test finds it
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("Form1")) {
                line = window->findChild<QLabel*>(QStringLiteral("historyUpdatingLabel"));
            }
        }
        const yubimaru::bench::MessageBoxCloser closer;  // none is expected; none may hold the round
        StallWatch stalls;
        double began = 0;
        const double giveUp = nowSeconds() + 600;
        while (!program.history().opened() && nowSeconds() < giveUp) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (began == 0 && program.history().opening()) {
                began = nowSeconds();
                stalls.reset();
            }
            if (began > 0 && round.shownAfterMs < 0 && line->isVisible()) {
                round.shownAfterMs = (nowSeconds() - began) * 1000;
            }
        }
        round.openingMs = (nowSeconds() - began) * 1000;
        round.stallMs = stalls.longestMs();
        round.hiddenAtEnd = !line->isVisible();
    }
    QDir::setCurrent(before);
    round.version = integerOf(here / "History.db", "PRAGMA user_version");
    return round;
}

int measure(const fs::path& version1, int rounds) {
    if (!fs::exists(version1)) {
        std::fprintf(stderr, "no version-1 file at %s: run history_scale from this folder first\n", version1.c_str());
        return 1;
    }
    std::printf("version-1 file: %.1f MB, %lld presses in %lld runs; load average %s\n",
                static_cast<double>(fs::file_size(version1)) / 1e6,
                static_cast<long long>(integerOf(version1, "SELECT count(*) FROM presses")),
                static_cast<long long>(integerOf(version1, "SELECT count(*) FROM runs")),
                yubimaru::bench::loadAverage().c_str());
    double worst = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round round = openOnce(version1);
        worst = std::max(worst, round.stallMs);
        std::printf(
            "round %d: opening %.0f ms (brought up to version %lld); main thread's longest stall %.1f ms; "
            "line shown after %.0f ms, %s at the end; load average %s\n",
            i + 1, round.openingMs, static_cast<long long>(round.version), round.stallMs, round.shownAfterMs,
            round.hiddenAtEnd ? "gone" : "STILL SHOWN", yubimaru::bench::loadAverage().c_str());
    }
    std::printf("longest main-thread stall while the history opened: %.1f ms over %d rounds (goal < %.0f ms)\n", worst,
                rounds, stallGoalMs);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    yubimaru::bench::prepareApplication();
    // The folder lock's socket goes to a private folder unless the session gives one; rescue
    // files, which the program names at its start, are never looked for in the user's home.
    const QTemporaryDir runtime;
    const QTemporaryDir state;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QApplication application(argc, argv);
    yubimaru::setUpFonts();
    const fs::path version1 = argc > 1 ? fs::path(argv[1]) : fs::path("history_scale.work/five-years-version1.db");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    try {
        return measure(fs::absolute(version1), rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_opening: %s\n", error.what());
        return 1;
    }
}
