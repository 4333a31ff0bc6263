// How long a hit holds the window: from a key press handed to the answer box InBox to the end
// of the repaints the run does at once (the typed character, the next question's key), in the
// real main window on Qt's offscreen platform, during a timed run whose clocks are ticking.
//
//   build/<folder>/bench/keystroke_latency [hits] [kana]   (default 10000 hits of keys)
//   tests/support/with_xvfb.sh build/<folder>/bench/keystroke_latency      (on a real X server)
//
// With "kana" the run asks かな, typed in romaji: each hit also moves the guide on the key
// picture and redraws the romaji typed and still to type, or brings the next kana.
//
// Each press is sent to InBox as X would deliver it (key, text, X keycode); the send returns
// after the answer box has handed the key to the run and the run's repaint() calls have drawn
// into the window's backing store, so the time around the send is the whole cost. Between
// hits the event loop runs untimed, so clock ticks and deferred updates are handled as they
// are between a typist's keys. Misses are not measured: they hold the window for the miss
// sound on purpose.
//
// Each figure is given twice: wall time, which is what the typist waits, and the window
// thread's CPU time, which leaves out time the thread lost to other processes on a busy
// machine. The load average at the start is printed with them.

#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_window.h"
#include "practice/keyboard_model.h"

namespace {

using yubimaru::bench::loadAverage;
using yubimaru::bench::nowSeconds;
using yubimaru::bench::printLatencies;
using yubimaru::bench::threadCpuSeconds;

// A press of the key that types `c` on a US keyboard, as Qt on X reports it.
struct KeyPress {
    int key;
    QString text;
    quint32 keycode;
};

KeyPress usKeyPress(char c) {
    // X keycodes of A..Z on a US keyboard.
    static constexpr quint32 letterKeycodes[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                 57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    if (c >= 'A' && c <= 'Z') return {c, QString(QChar(c - 'A' + 'a')), letterKeycodes[c - 'A']};
    if (c >= '1' && c <= '9') return {c, QString(QChar(c)), static_cast<quint32>(10 + c - '1')};
    if (c == '0') return {c, QStringLiteral("0"), 19};
    if (c == ',') return {c, QStringLiteral(","), 59};
    if (c == '.') return {c, QStringLiteral("."), 60};
    return {c, QStringLiteral("-"), 20};  // the only other key of the drill
}

// The figures of all hits, and of the first and last tenth: the answer box keeps every
// hit's character during a run, and the two tenths show whether a long run gets slower.
void printRun(const char* clock, const std::vector<double>& ms) {
    const std::string name(clock);
    printLatencies((name + ", all hits").c_str(), ms);
    const auto tenth = static_cast<std::ptrdiff_t>(ms.size() / 10);
    if (tenth == 0) return;
    printLatencies((name + ", first tenth").c_str(), {ms.begin(), ms.begin() + tenth});
    printLatencies((name + ", last tenth").c_str(), {ms.end() - tenth, ms.end()});
}

}  // namespace

int main(int argc, char* argv[]) {
    const int hits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const bool kana = argc > 2 && std::string(argv[2]) == "kana";
    yubimaru::bench::prepareApplication();
    QApplication application(argc, argv);
    yubimaru::setUpFonts();

    yubimaru::bench::BenchWindow bench;
    auto& window = bench.window();
    auto* inBox = window.findChild<QWidget*>(QStringLiteral("InBox"));
    if (kana) window.findChild<QRadioButton*>(QStringLiteral("kindRadio_1"))->click();
    // One question more than the hits, so the run is still going after the last one and no
    // finished message or results window is timed.
    bench.startTimedRun(std::min(hits + 1, 32767));

    const std::string load = loadAverage();
    std::vector<double> ms;
    std::vector<double> cpuMs;
    ms.reserve(static_cast<std::size_t>(hits));
    cpuMs.reserve(static_cast<std::size_t>(hits));
    for (int i = 0; i < hits && bench.run().running(); ++i) {
        QApplication::processEvents();
        const KeyPress press = usKeyPress(yubimaru::charOfKey(bench.run().state().currentKey).front());
        QKeyEvent down(QEvent::KeyPress, press.key, Qt::NoModifier, press.keycode, 0, 0, press.text);
        QKeyEvent up(QEvent::KeyRelease, press.key, Qt::NoModifier, press.keycode, 0, 0, press.text);

        const double start = nowSeconds();
        const double cpuStart = threadCpuSeconds();
        QCoreApplication::sendEvent(inBox, &down);
        const double cpuEnd = threadCpuSeconds();
        const double end = nowSeconds();
        QCoreApplication::sendEvent(inBox, &up);
        ms.push_back((end - start) * 1e3);
        cpuMs.push_back((cpuEnd - cpuStart) * 1e3);
    }
    // Each press is the key the guide shows, so a hit; a kana takes one or more of them, so its
    // run asks fewer questions than it takes hits, and is still going.
    const bool allTaken = kana ? bench.run().running() : bench.run().state().askedInRun == hits + 1;
    if (ms.size() != static_cast<std::size_t>(hits) || !allTaken) {
        std::fprintf(stderr, "the run did not take every press as a hit (%zu timed, %d asked)\n", ms.size(),
                     bench.run().state().askedInRun);
        return 1;
    }

    std::printf(
        "keystroke latency, hit to end of its immediate repaints, %s (%s platform, load average %s), "
        "goal p99 < 2 ms\n",
        kana ? "かな questions" : "key questions", qPrintable(QGuiApplication::platformName()), load.c_str());
    printRun("wall", ms);
    printRun("thread CPU", cpuMs);
    return 0;
}
