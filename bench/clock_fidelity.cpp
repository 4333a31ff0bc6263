// How closely the clocks on screen follow real time: a timed run of the real main window is
// left running with no key pressed while every other core spins. At each refresh of the
// clocks (after the window has handled it) the run clock's label is read and compared with
// the time since the run started; at the end the engine's run time is compared with the
// wall clock.
//
//   build/<folder>/bench/clock_fidelity [seconds]        (default 20 s)
//   tests/support/with_xvfb.sh build/<folder>/bench/clock_fidelity        (on a real X server)
//
// The clocks are read from the monotonic clock, so no refresh that comes late or not at all
// can make them lose time; what a busy machine can do is show a reading late. The label shows
// tenths cut down, so a label that is up to date lags real time by less than 0.1 s; the lag
// beyond that is the refresh's own lateness. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_window.h"

namespace {

using yubimaru::bench::nowSeconds;

// Keeps `count` threads spinning until destroyed, so the window's thread has no core to spare.
class BusyCores {
public:
    explicit BusyCores(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                unsigned long spins = 0;
                while (!stop_.load(std::memory_order_relaxed)) ++spins;
                sink_.fetch_add(spins, std::memory_order_relaxed);
            });
        }
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long> sink_{0};
    std::vector<std::thread> threads_;
};

// What the run clock's label showed at each refresh, against the time since the start.
struct LagLog {
    int refreshes = 0;
    double longestGap = 0;
    double largestLag = 0;
    double lagSum = 0;
    double last = 0;

    void watch(QTimer* timer, const QLabel* runClock, double started) {
        last = started;
        QObject::connect(timer, &QTimer::timeout, timer, [this, runClock, started] {
            const double now = nowSeconds();
            longestGap = std::max(longestGap, now - last);
            last = now;
            const double lag = (now - started) - runClock->text().toDouble();
            largestLag = std::max(largestLag, lag);
            lagSum += lag;
            ++refreshes;
        });
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 20.0;
    yubimaru::bench::prepareApplication();
    QApplication application(argc, argv);
    yubimaru::setUpFonts();

    yubimaru::bench::BenchWindow bench;
    auto& window = bench.window();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned spinners = std::max(1u, cores - 1);
    BusyCores busy(spinners);

    bench.startTimedRun(32767);
    // The run's clocks were started just before start returned, a few microseconds ago.
    const double started = nowSeconds();
    auto* timer = window.findChild<QTimer*>(QStringLiteral("clockTimer"));
    LagLog log;
    log.watch(timer, window.findChild<QLabel*>(QStringLiteral("timelabel")), started);

    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = nowSeconds() - started;
    {
        yubimaru::bench::MessageBoxCloser closer;
        bench.run().abort();  // the run's time is the clock as it reads at the abort
    }

    std::printf("clock fidelity over %.0f s with %u spinning thread(s) on %u core(s), refresh every %d ms\n", seconds,
                spinners, cores, timer->interval());
    std::printf("run time %.1f s for %.3f s of wall time (the clock shows tenths cut down)\n", bench.run().totalTime(),
                wall);
    std::printf("refreshes %d (%.1f per s), longest gap %.1f ms\n", log.refreshes, log.refreshes / seconds,
                log.longestGap * 1e3);
    std::printf(
        "run clock label behind real time: mean %.1f ms, largest %.1f ms (goal: largest < 100 ms + one "
        "refresh)\n",
        log.refreshes ? log.lagSum / log.refreshes * 1e3 : 0.0, log.largestLag * 1e3);
    return 0;
}
