// The figures a run ends with, as the engine counts them for each kind, and the 検定's arithmetic:
// net characters, the ten-minute scale and the grade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "practice/kana_walk.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"
#include "practice/run_figures.h"
#include "practice/run_rig.h"

namespace yubimaru {
namespace {

// The draw that makes a timed かな run ask `kana`.
double kanaDraw(std::string_view kana) {
    const auto walk = kanaWalk();
    const auto at = std::find(walk.begin(), walk.end(), kana);
    return (static_cast<double>(at - walk.begin()) + 0.5) / static_cast<double>(walk.size());
}

TEST(RunFigures, NetCharactersAreScaledToTenMinutesAndGraded) {
    const struct {
        const char* name;
        ExamResult result;  // minutes, ran to end, {presses, hits, characters, seconds}
        int net;
        double in10Minutes;
        const char* grade;  // "" for none
    } cases[] = {
        // clang-format off
        {"one short of 6級",          {10, true, {110, 100, 59, 600}}, 49, 49, ""},
        {"6級 exactly",               {10, true, {110, 100, 60, 600}}, 50, 50, "6級"},
        {"one short of 特段",         {10, true, {2000, 2000, 1999, 600}}, 1999, 1999, "初段"},
        {"特段 exactly",              {10, true, {2001, 2000, 2001, 600}}, 2000, 2000, "特段"},
        {"one minute scaled tenfold", {1, true, {205, 200, 205, 60}}, 200, 2000, "特段"},
        {"three minutes",             {3, true, {15, 15, 15, 180}}, 15, 50, "6級"},
        {"five minutes, 4級",         {5, true, {130, 125, 130, 300}}, 125, 250, "4級"},
        {"ended early: no grade",     {10, false, {3000, 3000, 3000, 200}}, 3000, 3000, ""},
        {"more misses than characters", {1, true, {10, 2, 3, 60}}, 0, 0, ""},
        {"nothing typed",             {5, true, {0, 0, 0, 300}}, 0, 0, ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(netCharacters(c.result.figures), c.net);
        EXPECT_DOUBLE_EQ(netCharactersIn10Minutes(c.result), c.in10Minutes);
        const auto grade = gradeOf(c.result);
        EXPECT_EQ(grade ? std::string(grade->name) : "", c.grade);
    }
}

TEST(RunFigures, RatesAreZeroBeforeAnyPressOrTime) {
    const struct {
        RunFigures figures;
        double accuracy;
        double hitsPerSecond;
        double charactersPerMinute;
    } cases[] = {
        {{40, 30, 20, 10}, 0.75, 3, 120},
        {{0, 0, 0, 0}, 0, 0, 0},
        {{5, 5, 2, 0}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(accuracy(c.figures), c.accuracy);
        EXPECT_DOUBLE_EQ(hitsPerSecond(c.figures), c.hitsPerSecond);
        EXPECT_DOUBLE_EQ(charactersPerMinute(c.figures), c.charactersPerMinute);
    }
}

// Every run ends with its figures: presses and hits judged, the characters completed (a key
// hit, a kana's characters once answered, a word's kana typed in full) and the run clock, which a
// 練習モード run measures though it shows none.
TEST(RunFigures, EachKindOfRunCountsItsPressesCharactersAndTime) {
    const WordList words = {{"がっこう", "学校"}, {"しゃしん", "写真"}};
    const struct {
        const char* name;
        QuestionKind kind;
        PracticeMode mode;
        const char* count;
        std::vector<double> draws;
        // Each a second after the one before, and a miss sound a quarter; '!' is a key outside the drill.
        const char* keys;
        bool abortAfter;
        RunFigures figures;
    } cases[] = {
        // clang-format off
        {"keys, timed", QuestionKind::Keys, PracticeMode::Timed, "2",
         {testing::drawFor(keyOfChar("F")), testing::drawFor(keyOfChar("J"))}, "fkj", false, {3, 2, 2, 3.2}},
        {"しゃ counts two once answered", QuestionKind::Kana, PracticeMode::Timed, "2",
         {kanaDraw("しゃ"), kanaDraw("か")}, "shaxka", false, {6, 5, 3, 6.2}},
        {"words in turn, untimed", QuestionKind::Words, PracticeMode::Sequential, "1", {}, "gakkou!syasinn", false,
         {14, 13, 8, 14.2}},
        {"ended in a word: its kana typed in full", QuestionKind::Words, PracticeMode::Sequential, "1", {},
         "gakko", true, {5, 5, 3, 5}},
        {"っ done with the consonant that doubles it", QuestionKind::Words, PracticeMode::Sequential, "1", {},
         "gak", true, {3, 3, 2, 3}},
        {"ended in a contracted kana: none", QuestionKind::Kana, PracticeMode::Timed, "3", {kanaDraw("しゃ")}, "sh",
         true, {2, 2, 0, 2}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RunRig rig;
        PracticeRun& run = rig.run;
        rig.random.script(c.draws);
        run.setKind(c.kind);
        run.setMode(c.mode);
        run.setWords(words);
        run.start(c.count);
        rig.type(c.keys);
        if (c.abortAfter) run.abort();
        ASSERT_EQ(rig.log.closings.size(), 1u);
        EXPECT_EQ(rig.log.closings[0].figures, c.figures);
        EXPECT_EQ(rig.log.closings[0].finished, !c.abortAfter);
    }
}

}  // namespace
}  // namespace yubimaru
