// かな and ことば runs through the engine: each press judged by the romaji judge, the guide on
// the screen, the statistics and the run log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "practice/kana_walk.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"
#include "practice/run_rig.h"

namespace yubimaru {
namespace {

using testing::answerByGuide;
using ::testing::ElementsAre;
using testing::FixedWeights;
using testing::RecordingLog;
using testing::RecordingView;
using testing::ScriptedClock;
using testing::TimedSound;

// The press of the key that types letter c; '!' is a key outside the drill.
Keystroke press(char c) { return testing::pressOf(c); }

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

class RomajiRunTest : public ::testing::Test, protected testing::RunRig {
protected:
    void start(QuestionKind kind, PracticeMode mode, const char* count, std::vector<double> draws) {
        random.script(std::move(draws));
        run.setKind(kind);
        run.setMode(mode);
        run.setWords(words);
        run.start(count);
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

TEST_F(RomajiRunTest, EachPressCountsForTheKeyItAskedTimedFromThePressBeforeIt) {
    start(QuestionKind::Kana, PracticeMode::Timed, "2", {kanaDraw("し"), kanaDraw("ち")});
    const struct {
        double after;
        char key;
    } presses[] = {{0.4, 's'}, {0.3, 'i'}, {0.5, 'k'}, {0.2, 't'}, {0.1, 'i'}};
    for (const auto& p : presses) {
        clock.advance(p.after);
        run.keystroke(press(p.key));
    }
    ASSERT_FALSE(run.running());

    // The miss counts for the guide's key (C of "chi"), each hit for the key pressed; a time
    // runs from the press before it in the same question, or from the question appearing; the
    // miss sound (0.25 s) is time like any other.
    const struct {
        char key;
        int strokes;
        int timedHits;
        double timeSum;
    } keys[] = {{'S', 1, 1, 0.4},        {'I', 2, 2, 0.3 + 0.1}, {'C', 1, 0, 0},
                {'T', 1, 1, 0.25 + 0.2}, {'K', 0, 0, 0},         {'H', 0, 0, 0}};
    for (const auto& k : keys) {
        const KeyIndex key = keyOfChar(std::string(1, k.key));
        EXPECT_EQ(stats.strokes(key), k.strokes) << k.key;
        EXPECT_EQ(stats.timedHits(key), k.timedHits) << k.key;
        EXPECT_NEAR(stats.timeSum(key), k.timeSum, 1e-9) << k.key;
    }

    ASSERT_EQ(log.presses.size(), 5u);
    const JudgedPress& missed = log.presses[2];
    EXPECT_EQ(missed.question, "ち");
    EXPECT_EQ(charOfKey(missed.asked), "C");
    EXPECT_EQ(charOfKey(missed.pressed), "K");
    EXPECT_EQ(missed.typed, "K");
    EXPECT_FALSE(missed.hit);
    EXPECT_TRUE(missed.missSounded);
    EXPECT_NEAR(missed.answerSeconds, 0.5, 1e-9);
    EXPECT_NEAR(log.presses[3].answerSeconds, 0.25 + 0.2, 1e-9);
    EXPECT_THAT(sound.played, ElementsAre("failed.wav wait"));

    ASSERT_EQ(log.openings.size(), 1u);
    EXPECT_EQ(log.openings[0].kind, QuestionKind::Kana);
    EXPECT_EQ(log.openings[0].questionCount, 2);
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_EQ(log.closings[0].kind, QuestionKind::Kana);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].asked, 2);
    EXPECT_NEAR(log.closings[0].time, 1.7, 1e-9) << "1.75 with the miss sound, cut to tenths";
    EXPECT_THAT(view.only("message"), ::testing::Contains("message  1回目の練習が終わりました。"));
    EXPECT_FALSE(isRanked(log.closings[0].mode, log.closings[0].kind));
    EXPECT_TRUE(isRanked(PracticeMode::Timed, QuestionKind::Keys));
}

TEST_F(RomajiRunTest, TheGuideShowsTheNextKeyAtEachStepAndFollowsTheSpellingBegun) {
    start(QuestionKind::Words, PracticeMode::Timed, "2", {wordDraw(1), wordDraw(0)});
    type("shinbx");  // "sh" begun: the guide follows it; x is a miss and moves nothing
    EXPECT_THAT(view.only("textQuestionAsked"), ElementsAre("textQuestionAsked しんぶん 新聞 |shinbunn S after A"));
    EXPECT_THAT(view.only("guideMoved"), ElementsAre("guideMoved s|hinbunn H after S", "guideMoved sh|inbunn I after H",
                                                     "guideMoved shi|nbunn N after I", "guideMoved shin|bunn B after N",
                                                     "guideMoved shinb|unn U after B"));
    EXPECT_EQ(charOfKey(run.state().currentKey), "U");

    view.calls.clear();
    type("unn");
    EXPECT_THAT(view.calls, ElementsAre("keyTyped U", "guideMoved shinbu|nn N after U", "keyTyped N",
                                        "guideMoved shinbun|n N after N", "keyTyped N",
                                        "textQuestionAsked がっこう 学校 |gakkou G after N"));
}

TEST_F(RomajiRunTest, ASequentialKanaRunWalksTheKanaInOrderAndEndsWithoutResults) {
    start(QuestionKind::Kana, PracticeMode::Sequential, "3", {});
    ASSERT_EQ(log.openings.size(), 1u);
    EXPECT_EQ(log.openings[0].questionCount, static_cast<std::int16_t>(kanaWalk().size()));
    while (run.running()) answerByGuide(run);
    const auto asked = questionsAsked();
    ASSERT_EQ(asked.size(), kanaWalk().size());
    EXPECT_THAT(std::vector<std::string>(asked.begin(), asked.begin() + 7),
                ElementsAre("あ", "い", "う", "え", "お", "か", "き"));
    EXPECT_EQ(asked.back(), kanaWalk().back());
    EXPECT_TRUE(log.closings.at(0).finished);
    EXPECT_TRUE(view.only("show").empty()) << "no clock and no results in a sequential run";
}

TEST(RomajiRunRandom, TimedRunsNeverAskTheSameQuestionTwiceInARow) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.456);
    ScriptedClock clock;
    TimedSound sound(clock, 0.25);
    FixedWeights weights;
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    for (const auto kind : {QuestionKind::Kana, QuestionKind::Words}) {
        SCOPED_TRACE(std::string(kindName(kind)));
        run.setKind(kind);
        run.setWords(words);
        run.setMode(PracticeMode::WeakKeys);
        log.presses.clear();
        run.start("2000");
        int previous = -1;
        std::set<int> seen;
        while (run.running()) {
            const int question = run.question()->index();
            ASSERT_NE(question, previous);
            seen.insert(question);
            previous = question;
            answerByGuide(run);
        }
        EXPECT_EQ(seen.size(), kind == QuestionKind::Kana ? kanaWalk().size() : words.size());
    }
}

// A 苦手克服 run draws by the weights its source gave as it started: a heavy kana comes up far
// more often, and so do the words that hold it; never the same question twice in a row.
TEST(RomajiRunRandom, AWeakKeyRunAsksTheWeakKanaAndTheWordsWithItFarMoreOften) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.789);
    ScriptedClock clock;
    TimedSound sound(clock, 0.25);
    FixedWeights weights;
    weights.kanaWeights = {{"こ", 20}};
    for (const std::string_view kana : kanaWalk()) weights.kanaWeights.emplace(kana, 1.0);
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    run.setWords(words);
    run.setMode(PracticeMode::WeakKeys);
    for (const auto kind : {QuestionKind::Kana, QuestionKind::Words}) {
        SCOPED_TRACE(std::string(kindName(kind)));
        run.setKind(kind);
        const int askedBefore = weights.kanaAsked;
        run.start("3000");
        EXPECT_EQ(weights.kanaAsked, askedBefore + 1) << "asked once, as the run starts";
        std::map<std::string, int> asked;
        int previous = -1;
        while (run.running()) {
            const int question = run.question()->index();
            ASSERT_NE(question, previous);
            previous = question;
            const auto i = static_cast<std::size_t>(question);
            ++asked[kind == QuestionKind::Kana ? std::string(kanaWalk()[i]) : words.at(i).kana];
            answerByGuide(run);
        }
        if (kind == QuestionKind::Kana) {
            // こ weighs 20 among 103 kana of weight 1: about 14 % of the draws (never twice in a
            // row), each other kana under 1 %.
            EXPECT_GT(asked["こ"], 300);
            for (const auto& [kana, count] : asked) {
                if (kana != "こ") {
                    EXPECT_LT(count, 60) << kana;
                }
            }
        } else {
            // がっこう weighs 7.3, コーヒー 10.5, しんぶん and きんえん 1.
            EXPECT_GT(asked["がっこう"], 3 * asked["しんぶん"]);
            EXPECT_GT(asked["コーヒー"], 3 * asked["きんえん"]);
            EXPECT_GT(asked["しんぶん"], 0);
        }
    }
    EXPECT_EQ(weights.asked, 0) << "the keys' weights are not asked for kana";
}

TEST_F(RomajiRunTest, OnlyAWeakKeyRunAsksForTheKanaWeights) {
    for (const auto kind : {QuestionKind::Kana, QuestionKind::Words}) {
        for (const auto mode : {PracticeMode::Sequential, PracticeMode::Timed}) {
            start(kind, mode, "3", {0.5, 0.5, 0.5});
            run.abort();
        }
    }
    EXPECT_EQ(weights.kanaAsked, 0);
    EXPECT_EQ(weights.asked, 0);
}

TEST_F(RomajiRunTest, AWordListWithOneWordAsksItAgainAndAnEmptyOneStartsNoRun) {
    run.setWords({{"いぬ", "犬"}});
    run.setKind(QuestionKind::Words);
    run.start("3");
    for (int i = 0; i < 3; ++i) type("inu");
    EXPECT_FALSE(run.running());
    EXPECT_EQ(log.closings.at(0).asked, 3);

    view.calls.clear();
    run.setWords({});
    run.start("3");
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(log.openings.size(), 1u);
}

TEST_F(RomajiRunTest, MissesPilingUpDuringTheMissSoundPlayNothing) {
    start(QuestionKind::Kana, PracticeMode::Timed, "1", {kanaDraw("か")});
    clock.advance(1.0);
    for (int i = 0; i < 3; ++i) run.keystroke(press('j'));  // queued while the first sound played
    EXPECT_THAT(sound.played, ElementsAre("failed.wav wait"));
    ASSERT_EQ(log.presses.size(), 3u);
    EXPECT_TRUE(log.presses[0].missSounded);
    EXPECT_FALSE(log.presses[1].missSounded);
    EXPECT_FALSE(log.presses[2].missSounded);
    EXPECT_EQ(stats.strokes(keyOfChar("K")), 3);
    EXPECT_EQ(charOfKey(run.state().currentKey), "K") << "a miss does not move on";
}

TEST_F(RomajiRunTest, AKeyRunAfterAKanaRunAsksKeysAsBefore) {
    start(QuestionKind::Kana, PracticeMode::Timed, "1", {kanaDraw("あ")});
    type("a");
    run.setKind(QuestionKind::Keys);
    random.script({drawFor(19, keyCount)});  // T
    view.calls.clear();
    run.start("1");
    EXPECT_EQ(view.calls.back(), "questionAsked T after A");
    EXPECT_EQ(run.question()->askedKey(), keyOfChar("T")) << "a key question, not the kana one answered";
    type("t");
    EXPECT_EQ(log.openings.back().kind, QuestionKind::Keys);
    EXPECT_EQ(log.closings.back().kind, QuestionKind::Keys);
    EXPECT_EQ(log.presses.back().question, "");
    EXPECT_TRUE(log.presses.back().hit);
}

}  // namespace
}  // namespace yubimaru
