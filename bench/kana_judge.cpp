// How long the romaji judge takes to judge a press and take it, for long words: each word is
// typed through by its guided spelling many times over, each press timed alone, and the median
// and 99th percentile printed per word. Judging must stay well under 10 µs a press. The time to
// prepare a question (once, as it is asked) is printed beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "practice/romaji_judge.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double>& values, double share) {
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

int main() {
    using yubimaru::RomajiJudge;
    constexpr int rounds = 2000;
    const char* words[] = {"ありがとうございます", "ちゅうがっこう", "コンピューター", "しゅっぱつしんこう",
                           "ゆうびんきょくのまえで、まっていてください。"};
    std::printf("%-48s %8s %10s %10s %12s\n", "word", "presses", "median µs", "p99 µs", "prepare µs");
    for (const char* word : words) {
        std::vector<double> micros;
        std::vector<double> preparing;
        for (int round = 0; round < rounds; ++round) {
            const auto asked = Clock::now();
            auto judge = RomajiJudge::forQuestion(word);
            preparing.push_back(std::chrono::duration<double, std::micro>(Clock::now() - asked).count());
            if (!judge) {
                std::fprintf(stderr, "%s cannot be asked\n", word);
                return 1;
            }
            while (!judge->answered()) {
                const yubimaru::KeyIndex key = judge->nextKey();
                const auto start = Clock::now();
                const bool taken = judge->accepts(key) && judge->press(key);
                const auto end = Clock::now();
                if (!taken) return 1;
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        }
        const auto presses = micros.size() / rounds;
        const double median = percentile(micros, 0.5);
        const double p99 = percentile(micros, 0.99);
        std::printf("%-48s %8zu %10.3f %10.3f %12.1f\n", word, presses, median, p99, percentile(preparing, 0.5));
    }
    return 0;
}
