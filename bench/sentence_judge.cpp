// How long a 文章 question takes over a press: judging it (and taking a hit) and working out the
// guide the screen shows after it (romaji, the reading's characters and the parts typed in full),
// as the engine does for every hit. A 60-kana sentence of 32 parts is typed through by its guided
// spelling many times over, each press timed alone; the median and 99th percentile are printed,
// and the time to ask the sentence (once, as it comes up) beside them. The goal is well under
// 10 µs a press.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "practice/kana_spelling.h"
#include "practice/sentence_question.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sentence as sentences.txt would hold it: parts separated by blanks, `written|reading`.
yubimaru::Sentence sentenceOf(const std::string& line) {
    yubimaru::Sentence sentence;
    std::istringstream parts(line);
    std::string part;
    while (parts >> part) {
        const auto bar = part.find('|');
        if (bar == std::string::npos) {
            sentence.parts.push_back({part, part});
        } else {
            sentence.parts.push_back({part.substr(0, bar), part.substr(bar + 1)});
        }
    }
    return sentence;
}

double percentile(std::vector<double>& values, double share) {
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A view that takes the guide and does nothing with it.
class QuietView : public yubimaru::PracticeView {
public:
    int guides = 0;
    void message(const std::string&) override {}
    void runStarted(yubimaru::PracticeMode) override {}
    void questionAsked(yubimaru::KeyIndex, yubimaru::KeyIndex) override {}
    void sentenceGuideMoved(const yubimaru::SentenceGuide& guide) override { guides += guide.partsDone > 0 ? 1 : 0; }
    void keyTyped(const std::string&) override {}
    void showRunClock(const std::string&) override {}
    void showQuestionClock(const std::string&) override {}
    void runEnded() override {}
    void showResults() override {}
};

// Always the first question: the one sentence.
class FirstRandom : public yubimaru::RandomSource {
public:
    double next() override { return 0; }
};

}  // namespace

int main() {
    using namespace yubimaru;
    constexpr int rounds = 2000;
    const Sentence sentence = sentenceOf(
        "今日|きょう は|わ 、 学校|がっこう の 前|まえ で 、 友達|ともだち と 写真|しゃしん を 撮|と り ました 。 "
        "駅|えき の 近|ちか く に 本屋|ほんや さん が できたので 、 また 帰|かえ りに 寄|よ ります 。");
    SentenceQuestion question(askableSentences({sentence}));
    QuietView view;
    FirstRandom random;
    std::vector<double> micros;
    std::vector<double> asking;
    std::size_t presses = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto asked = Clock::now();
        question.next(PracticeMode::Sequential, 1, random, 0);
        asking.push_back(microsSince(asked));
        presses = 0;
        KeyIndex shown = 0;
        while (!question.answered()) {
            const KeyIndex key = question.askedKey();
            const auto start = Clock::now();
            const JudgedPress press = question.judge(Keystroke{key, ""}, "", 0, 0);
            if (!question.answered()) question.showProgress(view, shown);
            micros.push_back(microsSince(start));
            if (!press.hit) return 1;
            shown = key;
            ++presses;
        }
    }
    std::printf("%-12s %8s %8s %10s %10s %10s\n", "sentence", "kana", "presses", "median µs", "p99 µs", "ask µs");
    std::printf("%-12s %8zu %8zu %10.3f %10.3f %10.1f\n", "60 kana", hiraganaCharacters(sentence.reading()).size(),
                presses, percentile(micros, 0.5), percentile(micros, 0.99), percentile(asking, 0.5));
    return view.guides > 0 ? 0 : 1;
}
