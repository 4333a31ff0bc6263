// How long a hit in a 文章 question holds the window with the sentence strip shown: the view's
// calls the run makes at once on a hit (the key typed, then the guide moved on: the keyboard
// picture, the finger row, the three lines of the strip and, at a part's end, the question box;
// at a sentence's end the next sentence asked instead), to the end of their repaints, in the
// real main window on Qt's offscreen platform.
//
//   build/<folder>/bench/sentence_strip_latency [hits]   (default 10000 hits)
//   tests/support/with_xvfb.sh build/<folder>/bench/sentence_strip_latency   (on a real X server)
//
// The guide is the judge's own (RomajiJudge over each sentence's reading), pressed along the
// spelling it shows, so every press is a hit; the sentences are long enough to wrap. The
// engine's own judging is left out (kana_judge times it): this times the window. Each figure is
// given in wall time and in the window thread's CPU time, with the load average at the start.

#include <QApplication>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_window.h"
#include "practice/romaji_judge.h"

namespace {

using yubimaru::bench::loadAverage;
using yubimaru::bench::nowSeconds;
using yubimaru::bench::printLatencies;
using yubimaru::bench::threadCpuSeconds;

yubimaru::SentenceList sentences() {
    using yubimaru::Sentence;
    return {
        Sentence{{{"今日", "きょう"}, {"は", "は"}, {"朝", "あさ"}, {"から", "から"}, {"雨", "あめ"}, {"が", "が"},
                  {"降", "ふ"}, {"って", "って"}, {"いる", "いる"}, {"ので", "ので"}, {"、", "、"}, {"傘", "かさ"},
                  {"を", "を"}, {"持", "も"}, {"って", "って"}, {"出", "で"}, {"かけ", "かけ"}, {"ます", "ます"},
                  {"。", "。"}}},
        Sentence{{{"東京", "とうきょう"}, {"から", "から"}, {"新幹線", "しんかんせん"}, {"に", "に"}, {"乗", "の"},
                  {"って", "って"}, {"、", "、"}, {"京都", "きょうと"}, {"の", "の"}, {"古", "ふる"}, {"い", "い"},
                  {"お", "お"}, {"寺", "てら"}, {"を", "を"}, {"見", "み"}, {"に", "に"}, {"行", "い"},
                  {"きました", "きました"}, {"。", "。"}}},
        Sentence{{{"「", ""}, {"コーヒー", "こーひー"}, {"を", "を"}, {"一杯", "いっぱい"}, {"ください", "ください"},
                  {"」", ""}, {"と", "と"}, {"言", "い"}, {"った", "った"}, {"。", "。"}}},
    };
}

// The parts whose whole reading is among the first `readingDone` characters, a part no key types
// counted once the parts before it are.
int partsDone(const yubimaru::Sentence& sentence, const std::vector<int>& readingEnds, int readingDone) {
    int done = 0;
    while (done < static_cast<int>(sentence.parts.size()) && readingEnds[static_cast<std::size_t>(done)] <= readingDone)
        ++done;
    return done;
}

struct Step {
    yubimaru::SentenceGuide guide;
    std::string typed;  // what the press typed
    bool asks = false;  // the press begins a new sentence
};

// Every press of a sentence along the guide, then the next sentence's first guide.
std::vector<Step> stepsOf(const yubimaru::Sentence& sentence) {
    auto judge = yubimaru::RomajiJudge::forQuestion(sentence.reading());
    std::vector<int> readingEnds;
    int characters = 0;
    for (const auto& part : sentence.parts) {
        characters += static_cast<int>(QString::fromStdString(part.reading).size());
        readingEnds.push_back(characters);
    }
    std::vector<Step> steps;
    yubimaru::KeyIndex shown = 0;
    while (judge && !judge->answered()) {
        const int place = judge->nextPlace();
        steps.push_back({{{judge->typed(), judge->rest(), judge->nextKey(), shown}, place,
                          partsDone(sentence, readingEnds, place)},
                         yubimaru::charOfKey(judge->nextKey()),
                         steps.empty()});
        shown = judge->nextKey();
        judge->press(judge->nextKey());
    }
    return steps;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int hits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    yubimaru::bench::prepareApplication();
    QApplication application(argc, argv);
    yubimaru::setUpFonts();

    yubimaru::bench::BenchWindow bench;
    auto& window = bench.window();
    window.findChild<QRadioButton*>(QStringLiteral("kindRadio_3"))->click();
    QApplication::processEvents();

    const yubimaru::SentenceList list = sentences();
    std::vector<std::vector<Step>> walks;
    for (const auto& sentence : list) walks.push_back(stepsOf(sentence));

    const std::string load = loadAverage();
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> askMs;
    std::vector<double> askCpuMs;
    for (int i = 0, sentence = 0, step = 0; i < hits; ++i) {
        QApplication::processEvents();
        const Step& now = walks[static_cast<std::size_t>(sentence)][static_cast<std::size_t>(step)];
        const double start = nowSeconds();
        const double cpuStart = threadCpuSeconds();
        window.keyTyped(now.typed);
        if (now.asks) {
            window.sentenceAsked(list[static_cast<std::size_t>(sentence)], now.guide);
        } else {
            window.sentenceGuideMoved(now.guide);
        }
        const double cpuEnd = threadCpuSeconds();
        const double end = nowSeconds();
        (now.asks ? askMs : ms).push_back((end - start) * 1e3);
        (now.asks ? askCpuMs : cpuMs).push_back((cpuEnd - cpuStart) * 1e3);
        if (++step == static_cast<int>(walks[static_cast<std::size_t>(sentence)].size())) {
            step = 0;
            sentence = (sentence + 1) % static_cast<int>(list.size());
        }
    }

    std::printf(
        "sentence strip latency, a hit's view calls to the end of their repaints (%s platform, window %dx%d, load "
        "average %s), goal p99 < 2 ms\n",
        qPrintable(QGuiApplication::platformName()), window.width(), window.height(), load.c_str());
    printLatencies("wall, guide moved", ms);
    printLatencies("wall, next sentence asked", askMs);
    printLatencies("thread CPU, guide moved", cpuMs);
    printLatencies("thread CPU, next sentence asked", askCpuMs);
    return 0;
}
