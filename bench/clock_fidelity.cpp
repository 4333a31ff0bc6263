// How closely the run's clocks follow the wall clock: a timed run of the real main window,
// with its own precise timers (Timer1 every 100 ms, Timer2 every 10 ms), is left running
// with no key pressed while every other core spins; then the counted run time totalTime and
// question time (which runs the whole time, since no question is answered) are divided by
// the wall time they cover.
//
//   build/<folder>/bench/clock_fidelity [seconds]        (default 20 s)
//   tests/support/with_xvfb.sh build/<folder>/bench/clock_fidelity        (on a real X server)
//
// The ratio is taken at the last tick of each clock, so the clocks' 0.1 s and 0.01 s steps
// do not count as error: a clock that never loses a tick gives 1 less the latency of its
// last tick. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QEventLoop>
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

// Watches one of the window's timers, after the window's own handler: when each tick was
// handled, and the longest gap between two.
struct TickLog {
    int ticks = 0;
    double last = 0;
    double longestGap = 0;

    void watch(QTimer* timer, double started) {
        last = started;
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            const double now = nowSeconds();
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticks;
        });
    }
};

void printClock(const char* name, double counted, const TickLog& log, double started, double interval) {
    const double wall = log.last - started;
    std::printf("%-12s counted %9.3f s   wall %9.3f s   ratio %.5f   ticks %6d of %6.0f   longest gap %6.1f ms\n",
                name, counted, wall, wall > 0 ? counted / wall : 0.0, log.ticks, wall / interval,
                log.longestGap * 1e3);
}

}  // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 20.0;
    yubimaru::bench::prepareApplication();
    QApplication application(argc, argv);
    yubimaru::bench::setProgramFonts();

    yubimaru::bench::BenchWindow bench;
    auto& window = bench.window();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned spinners = std::max(1u, cores - 1);
    BusyCores busy(spinners);

    bench.startTimedRun(32767);
    // The run's clocks were started just before start returned, a few microseconds ago.
    const double started = nowSeconds();
    TickLog total;
    TickLog question;
    total.watch(window.findChild<QTimer*>(QStringLiteral("Timer1")), started);
    question.watch(window.findChild<QTimer*>(QStringLiteral("Timer2")), started);

    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const auto& state = window.run().state();

    std::printf("clock fidelity over %.0f s with %u spinning thread(s) on %u core(s), goal ratio >= 0.995\n", seconds,
                spinners, cores);
    printClock("totalTime", state.totalTime, total, started, 0.1);
    printClock("questionTime", state.questionTime, question, started, 0.01);
    return 0;
}
