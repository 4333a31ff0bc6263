#pragma once
// What the in-process window benchmarks share: the real main window over the real engine,
// with the program's fonts, a "Key.conf" in a temporary folder and a sound player that stays
// silent, and a way to open a timed run past its modal start message.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/run_connection.h"
#include "keyconf/ranking.h"
#include "keyconf/settings_file.h"
#include "platform/code_page_932.h"
#include "platform/fonts.h"
#include "platform/posix_file_access.h"
#include "platform/steady_clock.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "practice/run_log.h"
#include "practice/weak_key_source.h"
#include "support/sound_fakes.h"
#include "ui/main_window.h"

namespace yubimaru::bench {

// Seconds on the monotonic clock, the clock both benchmarks time with.
inline double nowSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of CPU time the calling thread has had: what a hit cost it, without the time it lost to
// other processes on a busy machine.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The value at share `p` (0 to 1) of sorted, non-empty values.
inline double percentile(const std::vector<double>& sorted, double p) {
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(i, sorted.size() - 1)];
}

// One line of latency figures in milliseconds: median, p90, p99 and max; nothing for none.
inline void printLatencies(const char* what, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-32s median %6.3f ms   p90 %6.3f   p99 %6.3f   max %7.3f   (n=%zu)\n", what, percentile(ms, 0.5),
                percentile(ms, 0.9), percentile(ms, 0.99), ms.back(), ms.size());
}

// Qt's offscreen platform unless another is asked for, so a benchmark needs no screen.
inline void prepareApplication() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The machine's load average over 1, 5 and 15 minutes, printed beside the figures.
inline std::string loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return "unknown";
    return file.readLine().simplified().split(' ').mid(0, 3).join(' ').toStdString();
}

// The longest the main thread went without running its event loop: a 1 ms timer's largest gap
// between two ticks, since the last reset.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = nowSeconds();
            longest_ = std::max(longest_, (now - last_) * 1000);
            last_ = now;
        });
        timer_.start();
        reset();
    }
    void reset() {
        last_ = nowSeconds();
        longest_ = 0;
    }
    double longestMs() const { return std::max(longest_, (nowSeconds() - last_) * 1000); }

private:
    QTimer timer_;
    double last_ = 0;
    double longest_ = 0;
};

// A run log that keeps nothing: the benchmarks time the window, not the records.
class NoRunLog : public RunLog {
public:
    void runBegan(const RunOpening&) override {}
    void pressJudged(const JudgedPress&) override {}
    void runEnded(const RunClosing&) override {}
};

// Every key and kana as weak as the next: the benchmarks run timed runs, which never ask.
class EvenWeights : public WeakKeySource {
public:
    KeyWeights currentWeights() override {
        KeyWeights even{};
        even.fill(1.0);
        return even;
    }
    KanaWeights currentKanaWeights() override { return {}; }
};

// Accepts every modal message box as soon as it is open, as a user pressing Enter would.
class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// The main window and the run as the program builds them, with the count of a copy of the
// shipped "Key.conf", and shown.
class BenchWindow {
public:
    BenchWindow() {
        if (!folder_.isValid() || !QFile::copy(QStringLiteral(YUBIMARU_DATA_DIR "/Key.conf"), keyConf())) {
            std::fprintf(stderr, "cannot copy %s into a temporary folder\n", YUBIMARU_DATA_DIR "/Key.conf");
            std::exit(2);
        }
        connectRun(window_, run_);
        window_.startUp();
        const auto loaded = settings_.load(ranking_);
        if (!loaded.ok()) {
            std::fprintf(stderr, "start-up failed: %s\n", loaded.failure().words().c_str());
            std::exit(2);
        }
        window_.showCount(loaded.value());
        window_.show();
        window_.activateWindow();
        QApplication::processEvents();
    }

    MainWindow& window() { return window_; }
    PracticeRun& run() { return run_; }

    // Opens a timed run of `count` questions the way a user does it: the count typed into
    // its box, the start button clicked and the start message accepted. Returns once the
    // run is going (its clocks are ticking).
    void startTimedRun(int count) {
        window_.findChild<QLineEdit*>(QStringLiteral("MondaisuTextBox"))->setText(QString::number(count));
        MessageBoxCloser closer;
        window_.findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
        if (!run_.running()) {
            std::fprintf(stderr, "the run did not start\n");
            std::exit(2);
        }
    }

private:
    QString keyConf() const { return folder_.filePath(QStringLiteral("Key.conf")); }

    QTemporaryDir folder_;
    Cp932Codec codec_;
    KeyStats stats_;
    SeededRandom random_{0.25};
    Ranking ranking_;
    testing::SilentSound sound_;
    NoRunLog log_;
    EvenWeights weights_;
    PosixFileAccess files_;
    SettingsFile settings_{keyConf().toStdString(), codec_, files_};
    SteadyClock clock_;
    MainWindow window_;
    PracticeRun run_{window_, log_, stats_, random_, sound_, clock_, weights_};
};

}  // namespace yubimaru::bench
