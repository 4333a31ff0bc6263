// かな and ことば runs through the engine: each press judged by the romaji judge, the guide on
// the screen, the statistics and the run log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "practice/kana_walk.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"

namespace yubimaru {
namespace {

using ::testing::ElementsAre;
using testing::FixedWeights;
using testing::RecordingLog;
using testing::RecordingView;
using testing::ScriptedClock;
using testing::ScriptedRandom;
using testing::TimedSound;

// The press of the key that types letter c; '!' is a key outside the drill.
Keystroke press(char c) {
    if (c == '!') return Keystroke{0, "!"};
    const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return Keystroke{keyOfChar(letter), letter};
}

// The draw that makes a timed run ask question `index` of `count`.
double drawFor(std::size_t index, std::size_t count) {
    return (static_cast<double>(index) + 0.5) / static_cast<double>(count);
}

double kanaDraw(std::string_view kana) {
    const auto walk = kanaWalk();
    const auto at = std::find(walk.begin(), walk.end(), kana);
    return drawFor(static_cast<std::size_t>(at - walk.begin()), walk.size());
}

const WordList words = {{"がっこう", "学校"}, {"しんぶん", "新聞"}, {"きんえん", "禁煙"}, {"コーヒー", "コーヒー"}};

double wordDraw(std::size_t index) { return drawFor(index, words.size()); }

// Each press as the log has it: the question, the place in it, the key asked, + for a hit.
std::string pressLog(const std::vector<JudgedPress>& presses) {
    std::string text;
    for (const auto& p : presses) {
        if (!text.empty()) text += ' ';
        text += p.question + std::to_string(p.place) + ":" + charOfKey(p.asked) + (p.hit ? "+" : "-");
    }
    return text;
}

class RomajiRunTest : public ::testing::Test {
protected:
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    ScriptedRandom random{{}};
    ScriptedClock clock;
    TimedSound sound{clock, 0.25};
    FixedWeights weights;
    PracticeRun run{view, log, stats, random, sound, clock, weights};

    void start(QuestionKind kind, PracticeMode mode, const char* count, std::vector<double> draws) {
        random.script(std::move(draws));
        run.setKind(kind);
        run.setMode(mode);
        run.setWords(words);
        run.start(count);
    }
    void type(const std::string& keys) {
        for (const char c : keys) {
            clock.advance(1.0);  // far apart: every miss sounds
            run.keystroke(press(c));
        }
    }
    // Answers the question now as the guide spells it.
    void answerByGuide() {
        while (run.running() && run.judge() && !run.judge()->answered()) {
            const auto before = run.state().askedInRun;
            run.keystroke(Keystroke{run.judge()->nextKey(), ""});
            if (run.state().askedInRun != before) return;
        }
    }
    std::vector<std::string> questionsAsked() const {
        std::vector<std::string> asked;
        for (const auto& call : view.only("textQuestionAsked "))
            asked.push_back(call.substr(18, call.find(' ', 18) - 18));
        return asked;
    }
};

// A run of each kind and mode: the presses as the log has them, and how the run ends.
struct RunCase {
    const char* name;
    QuestionKind kind;
    PracticeMode mode;
    const char* count;
    std::vector<double> draws;
    const char* keys;  // '!' is a key outside the drill
    const char* log;
    bool running;  // still going after the keys
    int results;   // showResults calls
};

TEST_F(RomajiRunTest, EachPressIsJudgedByPlaceAndLoggedWithItsQuestionAndPlace) {
    const RunCase cases[] = {
        // clang-format off
        {"second spellings and wrong keys", QuestionKind::Kana, PracticeMode::Timed, "3",
         {kanaDraw("し"), kanaDraw("ち"), kanaDraw("つ")}, "siK!titu",
         "し0:S+ し0:I+ ち0:C- ち0:C- ち0:T+ ち0:I+ つ0:T+ つ0:U+", false, 1},
        {"a contracted sound kana by kana", QuestionKind::Kana, PracticeMode::Timed, "1",
         {kanaDraw("きゃ")}, "kilya", "きゃ0:K+ きゃ0:I+ きゃ1:L+ きゃ1:Y+ きゃ1:A+", false, 1},
        {"っ doubled, ん before a consonant as one n and last as nn", QuestionKind::Words, PracticeMode::Sequential,
         "1", {}, "gakkousinbunn",
         "がっこう0:G+ がっこう0:A+ がっこう1:K+ がっこう2:K+ がっこう2:O+ がっこう3:U+ "
         "しんぶん0:S+ しんぶん0:I+ しんぶん1:N+ しんぶん2:B+ しんぶん2:U+ しんぶん3:N+ しんぶん3:N+",
         true, 0},
        {"っ spelled alone", QuestionKind::Words, PracticeMode::Timed, "1", {wordDraw(0)}, "gaxtukou",
         "がっこう0:G+ がっこう0:A+ がっこう1:X+ がっこう1:T+ がっこう1:U+ がっこう2:K+ がっこう2:O+ がっこう3:U+",
         false, 1},
        {"ん before a vowel needs nn; a lone n before e is a miss", QuestionKind::Words, PracticeMode::Timed, "1",
         {wordDraw(2)}, "kinenenn",
         "きんえん0:K+ きんえん0:I+ きんえん1:N+ きんえん1:N- きんえん1:N+ きんえん2:E+ きんえん3:N+ きんえん3:N+",
         false, 1},
        {"katakana and ー", QuestionKind::Words, PracticeMode::WeakKeys, "1", {wordDraw(3)}, "ko-hi-",
         "コーヒー0:K+ コーヒー0:O+ コーヒー1:-+ コーヒー2:H+ コーヒー2:I+ コーヒー3:-+", false, 1},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.presses.clear();
        view.calls.clear();
        start(c.kind, c.mode, c.count, c.draws);
        type(c.keys);
        EXPECT_EQ(pressLog(log.presses), c.log);
        EXPECT_EQ(run.running(), c.running);
        EXPECT_EQ(view.only("showResults").size(), static_cast<std::size_t>(c.results));
        run.abort();
    }
}

}  // namespace
}  // namespace yubimaru
