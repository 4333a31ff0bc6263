#include "practice/practice_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "practice/recording_view.h"

namespace yubimaru {
namespace {

using testing::drawFor;
using ::testing::ElementsAre;
using testing::FixedWeights;
using testing::modeText;
using testing::RecordingLog;
using testing::RecordingView;
using testing::ScriptedClock;
using testing::ScriptedRandom;
using testing::TimedSound;

const std::string startMessage = "message 指をホームポジションに置いて、準備ができたら、Enter キーを押してください。";
constexpr double soundLength = 0.25;  // the waited miss sound, in clock seconds

// The press of the drill key that types character c.
Keystroke press(char c) { return Keystroke{keyOfChar(std::string(1, c)), std::string(1, c)}; }

class PracticeRunTest : public ::testing::Test {
protected:
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    ScriptedRandom random{{drawFor(20)}};
    ScriptedClock clock;
    TimedSound sound{clock, soundLength};
    FixedWeights weights;
    PracticeRun run{view, log, stats, random, sound, clock, weights};

    KeyIndex asked() const { return run.state().currentKey; }
    void hit() { run.keystroke(press(charOfKey(asked())[0])); }
    void miss() { run.keystroke(press(asked() == 2 ? 'A' : 'B')); }
    // The clocks as the window would show them after a refresh now.
    void refresh() { run.refreshClocks(); }
};

TEST_F(PracticeRunTest, StartShowsItsMessageThenOpensTheRunAndAsksTheFirstKey) {
    run.start("30");
    EXPECT_THAT(view.calls, ElementsAre(startMessage, "runStarted timed", "questionAsked T after A"));
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.state().questionLimit, 30);
    EXPECT_EQ(stats.asked(20), 1);
}

TEST_F(PracticeRunTest, SequentialRunWalksTheColumnsAndEndsAfterThe39thHitWithoutClocks) {
    run.setMode(PracticeMode::Sequential);
    run.start("3");  // the count does not limit a sequential run
    std::string questions;
    while (run.running()) {
        questions += charOfKey(asked());
        clock.advance(0.5);
        refresh();
        hit();
    }
    EXPECT_EQ(questions, practiceOrder);
    EXPECT_EQ(view.calls[1], "runStarted sequential");
    EXPECT_THAT(view.only("message"), ElementsAre(startMessage, "message  1回目の練習が終わりました。"));
    EXPECT_THAT(view.only("runEnded"), ElementsAre("runEnded"));
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].mode, PracticeMode::Sequential);
    EXPECT_EQ(log.closings[0].time, 0.0);
    EXPECT_EQ(log.closings[0].asked, keyCount);
    EXPECT_TRUE(view.only("show").empty()) << "no clock and no results in a sequential run";
    for (KeyIndex k = 1; k <= keyCount; ++k) {
        EXPECT_EQ(stats.hits(k), 1) << charOfKey(k);
        EXPECT_EQ(stats.timeSum(k), 0.0) << charOfKey(k);
    }
}

TEST_F(PracticeRunTest, TimedDrawsNeverRepeatThePreviousKeyAndNeverStartWithA) {
    random.script({drawFor(1), drawFor(1), drawFor(7)});
    run.start("5");
    EXPECT_EQ(asked(), 7);  // "A" was the key before the first question: drawn again
    EXPECT_EQ(random.drawn(), 3u);

    random.script({drawFor(7), drawFor(9)});
    hit();
    EXPECT_EQ(asked(), 9);
    EXPECT_EQ(random.drawn(), 2u);
}

TEST(PracticeRunRandom, ALongTimedRunAsksEveryKeyAndNeverTheSameTwice) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.123);
    ScriptedClock clock;
    TimedSound sound(clock, soundLength);
    FixedWeights weights;
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    run.start("5000");
    std::set<KeyIndex> seen;
    KeyIndex previous = 1;
    while (run.running()) {
        const KeyIndex k = run.state().currentKey;
        ASSERT_NE(k, previous);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, keyCount);
        seen.insert(k);
        previous = k;
        run.keystroke(press(charOfKey(k)[0]));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(keyCount));
}

TEST_F(PracticeRunTest, AMissShowsTheKeyPlaysTheSoundToItsEndAndKeepsTheKeyAndItsClock) {
    run.start("30");
    clock.advance(0.3);
    view.calls.clear();
    miss();
    EXPECT_THAT(view.calls, ElementsAre("keyTyped B"));
    EXPECT_THAT(sound.played, ElementsAre("failed.wav wait"));
    EXPECT_EQ(asked(), 20);
    EXPECT_EQ(stats.asked(20), 1);
    EXPECT_EQ(stats.strokes(20), 1);
    EXPECT_EQ(stats.hits(20), 0);

    // The time the sound took is question time like any other.
    clock.advance(0.2);
    refresh();
    EXPECT_EQ(view.only("showQuestionClock").back(), "showQuestionClock 0.75");
    hit();
    EXPECT_NEAR(stats.timeSum(20), 0.3 + soundLength + 0.2, 1e-9);
}

TEST_F(PracticeRunTest, AHitAddsTheExactQuestionTimeAndAsksTheNextKey) {
    run.start("30");
    clock.advance(0.527);
    refresh();
    EXPECT_EQ(view.only("showQuestionClock").back(), "showQuestionClock 0.52") << "cut to hundredths, not rounded";
    random.script({drawFor(2)});
    view.calls.clear();
    hit();
    EXPECT_THAT(view.calls, ElementsAre("keyTyped T", "questionAsked B after T"));
    EXPECT_NEAR(stats.timeSum(20), 0.527, 1e-9);
    EXPECT_EQ(stats.timedHits(20), 1);
    EXPECT_EQ(stats.strokes(20), 1);
    EXPECT_EQ(asked(), 2);

    refresh();
    EXPECT_EQ(view.only("showQuestionClock").back(), "showQuestionClock 0.00") << "the next question starts afresh";
}

TEST_F(PracticeRunTest, KeysOutsideTheDrillAreMissesShowingWhatTheyTypeAndKeysWhileIdleAreIgnored) {
    hit();
    EXPECT_TRUE(view.calls.empty());

    random.script({drawFor(keyOfChar("5"))});
    run.start("30");
    ASSERT_EQ(charOfKey(asked()), "5");
    const struct {
        Keystroke key;
        const char* shown;
    } misses[] = {
        {{0, "5"}, "5"},               // the keypad's 5 types "5" but is not the asked key
        {{0, "^"}, "^"},               // JIS ^
        {{0, ""}, ""},                 // Enter
        {{0, " "}, " "},               // Space
        {{keyOfChar("6"), "&"}, "6"},  // the neighbouring drill key, Shift held: shown as its key
    };
    for (const auto& m : misses) {
        clock.advance(1.0);  // far apart: each sounds
        view.calls.clear();
        run.keystroke(m.key);
        EXPECT_THAT(view.calls, ElementsAre(std::string("keyTyped ") + m.shown)) << m.shown;
    }
    EXPECT_EQ(sound.played.size(), 5u);
    EXPECT_EQ(charOfKey(asked()), "5");
    EXPECT_EQ(stats.strokes(asked()), 5);
    EXPECT_EQ(stats.hits(asked()), 0);
}

TEST_F(PracticeRunTest, CountsWithoutAPositiveNumberEndATimedRunAfterItsFirstHit) {
    for (const char* count : {"0", "-3", "abc"}) {
        view.calls.clear();
        run.start(count);
        clock.advance(1.0);
        hit();
        EXPECT_FALSE(run.running()) << count;
        EXPECT_THAT(view.only("showResults"), ElementsAre("showResults")) << count;
    }
}

TEST_F(PracticeRunTest, EndingTellsTheLogThenTheScreenThenShowsTheMessageWithTheRunNumber) {
    log.lines = &view.calls;
    run.start("30");
    clock.advance(2.04);
    view.calls.clear();
    run.abort();
    EXPECT_THAT(view.calls, ElementsAre("showRunClock 2.0", "log runEnded aborted timed 2", "runEnded",
                                        "message  1回目の練習が中断されました。"));
    EXPECT_FALSE(run.running());

    run.start("1");
    clock.advance(1.0);
    view.calls.clear();
    const std::string typed = "keyTyped " + charOfKey(asked());
    hit();
    EXPECT_THAT(view.calls, ElementsAre(typed, "log press " + charOfKey(asked()) + " hit", "showRunClock 1.0",
                                        "log runEnded finished timed 1", "runEnded",
                                        "message  2回目の練習が終わりました。", "showResults"));
    EXPECT_EQ(run.state().runNumber, 2);

    view.calls.clear();
    run.abort();  // no run in progress: nothing happens
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(PracticeRunTest, TheLastHighlightStaysUntilTheNextRunsFirstQuestion) {
    run.start("1");
    hit();
    random.script({drawFor(5)});
    view.calls.clear();
    run.start("1");
    EXPECT_THAT(view.only("questionAsked"), ElementsAre("questionAsked E after T"));
}

TEST_F(PracticeRunTest, ARunKeepsTheModeItStartedWith) {
    run.start("2");
    run.setMode(PracticeMode::Sequential);
    random.script({drawFor(9)});
    clock.advance(1.0);
    hit();
    EXPECT_EQ(charOfKey(asked()), "I") << "still drawn at random, not the walk's second key";
    clock.advance(1.0);
    hit();
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_EQ(log.closings[0].mode, PracticeMode::Timed);
    EXPECT_EQ(view.calls.back(), "showResults");

    // The chosen mode takes effect at the next start, and holds to its end.
    view.calls.clear();
    run.start("2");
    run.setMode(PracticeMode::Timed);
    int questions = 0;
    while (run.running()) {
        ++questions;
        refresh();
        hit();
    }
    EXPECT_EQ(questions, keyCount);
    ASSERT_EQ(log.closings.size(), 2u);
    EXPECT_EQ(log.closings[1].mode, PracticeMode::Sequential);
    EXPECT_TRUE(view.only("show").empty());
}

TEST_F(PracticeRunTest, ClocksTellRealTimeWhateverTheRefreshesAndShowOnlyChanges) {
    run.start("2");
    clock.advance(0.999);
    refresh();
    refresh();  // nothing changed: nothing is sent again
    EXPECT_THAT(view.only("show"), ElementsAre("showRunClock 0.9", "showQuestionClock 0.99"));

    // No refresh for a long stretch (a busy machine): the clocks lose nothing.
    clock.advance(11.301);
    view.calls.clear();
    refresh();
    EXPECT_THAT(view.calls, ElementsAre("showRunClock 12.3", "showQuestionClock 12.30"));

    clock.advance(0.04);
    view.calls.clear();
    refresh();
    EXPECT_THAT(view.calls, ElementsAre("showQuestionClock 12.34")) << "the run clock still reads 12.3";
}

TEST_F(PracticeRunTest, TheRunTimeIsTheRunClockAsShownAtTheLastHitMissSoundsIncluded) {
    run.start("2");
    clock.advance(1.0);
    miss();  // the sound takes soundLength of real time
    clock.advance(0.5);
    hit();
    clock.advance(10.63);
    refresh();
    hit();
    EXPECT_FALSE(run.running());
    // 1.0 + 0.25 + 0.5 + 10.63 = 12.38 s, shown and kept as 12.3.
    EXPECT_DOUBLE_EQ(run.totalTime(), 12.3);
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_EQ(log.closings[0].time, run.totalTime()) << "the log gets the time as shown";
    EXPECT_EQ(view.only("showRunClock").back(), "showRunClock 12.3");
    const KeyIndex first = 20;
    EXPECT_NEAR(stats.timeSum(first), 1.0 + soundLength + 0.5, 1e-9);

    run.start("1");
    EXPECT_EQ(run.totalTime(), 0.0);
}

TEST_F(PracticeRunTest, PressesQueuedDuringAMissSoundAreCountedButPlayNothing) {
    run.start("30");
    clock.advance(1.0);
    miss();
    ASSERT_EQ(sound.played.size(), 1u);
    const double soundEnded = clock.now();

    // What piled up while the sound played arrives at once: 500 presses, 0.1 ms apart.
    for (int i = 0; i < 500; ++i) {
        clock.advance(0.0001);
        miss();
    }
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(stats.strokes(20), 501);
    EXPECT_EQ(view.only("keyTyped").size(), 501u) << "each press is still shown";
    EXPECT_NEAR(clock.now() - soundEnded, 0.05, 1e-9) << "the burst held the run for no further sound";

    // A hit amid the burst is still a hit.
    hit();
    EXPECT_EQ(stats.hits(20), 1);

    // Once the keyboard has rested for the settle time, a miss sounds again.
    clock.advance(PracticeRun::settleTime + 0.001);
    miss();
    EXPECT_EQ(sound.played.size(), 2u);
}

TEST_F(PracticeRunTest, StatisticsAddUpAcrossAbortedSequentialAndTimedRuns) {
    // T is asked when a run is aborted, then asked again in the next run and hit at the first press.
    run.start("30");
    clock.advance(5.0);
    run.abort();
    random.script({drawFor(5), drawFor(20)});
    run.start("30");
    hit();
    ASSERT_EQ(asked(), 20);
    clock.advance(0.8);
    hit();
    EXPECT_EQ(stats.asked(20), 2);
    EXPECT_EQ(stats.strokes(20), 1);
    EXPECT_EQ(stats.accuracyText(20), "1.00") << "hits over presses, never above 1";
    EXPECT_EQ(stats.averageTimeText(20), "0.80") << "the aborted question has no time and does not count";
    run.abort();

    // A sequential run counts its presses and hits, and adds no time.
    run.setMode(PracticeMode::Sequential);
    run.start("");
    while (run.running()) {
        clock.advance(3.0);
        hit();
    }
    EXPECT_EQ(stats.hits(20), 2);
    EXPECT_EQ(stats.averageTimeText(20), "0.80");
    EXPECT_EQ(stats.accuracyText(20), "1.00");
    EXPECT_EQ(stats.averageTimeText(keyOfChar("6")), "---");
    EXPECT_EQ(stats.accuracyText(keyOfChar("6")), "1.00");
}

// The log hears every event before the screen shows what follows from it, and each judged
// press says what was asked, what was pressed, when, and whether the miss sound played.
TEST_F(PracticeRunTest, TheLogHearsTheOpeningEveryJudgedPressAndTheEndInOrder) {
    log.lines = &view.calls;
    random.script({drawFor(20), drawFor(5)});  // T, then E
    run.start("2");
    EXPECT_THAT(view.calls,
                ElementsAre(startMessage, "log runBegan timed 2", "runStarted timed", "questionAsked T after A"));
    ASSERT_EQ(log.openings.size(), 1u);
    const double began = log.openings[0].at;
    EXPECT_EQ(began, clock.now());

    clock.advance(0.4);
    run.keystroke(press('R'));  // a drill key pressed instead: the sound plays
    clock.advance(0.05);
    run.keystroke(Keystroke{0, "^"});  // a key outside the drill, as the sound ends: silenced
    clock.advance(0.3);
    hit();
    clock.advance(0.2);
    hit();

    const struct {
        const char* asked;
        const char* pressed;  // "" for a key outside the drill
        const char* typed;
        bool hit;
        double answerSeconds;
        double at;  // after the run began
        bool missSounded;
    } expected[] = {
        {"T", "R", "R", false, 0.4, 0.4, true},
        {"T", "", "^", false, 0.4 + soundLength + 0.05, 0.4 + soundLength + 0.05, false},
        {"T", "T", "T", true, 1.0, 1.0, false},
        {"E", "E", "E", true, 0.2, 1.2, false},
    };
    ASSERT_EQ(log.presses.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const JudgedPress& got = log.presses[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.asked, keyOfChar(expected[i].asked));
        EXPECT_EQ(got.pressed, keyOfChar(expected[i].pressed));
        EXPECT_EQ(got.typed, expected[i].typed);
        EXPECT_EQ(got.hit, expected[i].hit);
        EXPECT_NEAR(got.answerSeconds, expected[i].answerSeconds, 1e-9);
        EXPECT_NEAR(got.at - began, expected[i].at, 1e-9);
        EXPECT_EQ(got.missSounded, expected[i].missSounded);
    }
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_THAT(view.only("log"), ElementsAre("log runBegan timed 2", "log press T miss", "log press T miss",
                                              "log press T hit", "log press E hit", "log runEnded finished timed 1.2"));
    // The second hit's log line comes before the end reaches the screen.
    const auto lastHit = std::find(view.calls.begin(), view.calls.end(), "log press E hit");
    EXPECT_THAT(std::vector<std::string>(lastHit, view.calls.end()),
                ElementsAre("log press E hit", "showRunClock 1.2", "log runEnded finished timed 1.2", "runEnded",
                            "message  1回目の練習が終わりました。", "showResults"));
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].asked, 2);
}

TEST_F(PracticeRunTest, AnAbortedRunIsLoggedWithItsTimeAndTheQuestionsAsked) {
    run.start("30");
    clock.advance(1.0);
    hit();
    clock.advance(2.37);
    run.abort();

    ASSERT_EQ(log.closings.size(), 1u);
    const RunClosing& closing = log.closings[0];
    EXPECT_FALSE(closing.finished);
    EXPECT_EQ(closing.mode, PracticeMode::Timed);
    EXPECT_DOUBLE_EQ(closing.time, 3.3);
    EXPECT_EQ(closing.asked, 2) << "the question left open was asked";
    EXPECT_EQ(log.presses.size(), 1u);

    run.abort();  // nothing in progress: nothing more is logged
    EXPECT_EQ(log.closings.size(), 1u);
}

TEST_F(PracticeRunTest, TheOpeningGivesTheModeAndTheQuestionsTheRunWillAsk) {
    const struct {
        PracticeMode mode;
        const char* count;
        int questions;
    } cases[] = {
        {PracticeMode::Timed, "30", 30},
        {PracticeMode::Timed, "0", 1},  // ended by its first hit
        {PracticeMode::Sequential, "30", keyCount},
        {PracticeMode::WeakKeys, "12", 12},
    };
    for (const auto& c : cases) {
        run.setMode(c.mode);
        run.start(c.count);
        run.abort();
        EXPECT_EQ(log.openings.back().mode, c.mode) << c.count;
        EXPECT_EQ(log.openings.back().questionCount, c.questions) << modeText(c.mode) << " " << c.count;
        EXPECT_EQ(log.closings.back().mode, c.mode) << c.count;
    }
}

// A weak-key run runs as a timed one: both clocks, the results at its end.
TEST_F(PracticeRunTest, AWeakKeyRunRunsItsClocksAndEndsWithTheResults) {
    random.script({18.5 / 38});  // evenly weighted, "A" left out: the 19th of the other 38 keys
    run.setMode(PracticeMode::WeakKeys);
    run.start("2");
    EXPECT_EQ(asked(), 20);
    clock.advance(0.5);
    refresh();
    EXPECT_THAT(view.only("show"), ElementsAre("showRunClock 0.5", "showQuestionClock 0.50"));
    hit();
    hit();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(view.calls.back(), "showResults");
    EXPECT_EQ(stats.timedHits(20), 1);
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_EQ(log.closings[0].mode, PracticeMode::WeakKeys);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].time, 0.5);
}

// Only "E" (5), "I" (9) and "4" (30) weigh anything, I twice as much as the others. Each
// draw leaves out the key just asked and takes the point the random value gives among the
// others' weights, in key order; the weights are those of the run's start throughout.
TEST_F(PracticeRunTest, AWeakKeyRunDrawsByTheWeightsTakenAtItsStartNeverTheSameKeyTwice) {
    weights.weights.fill(0.0);
    weights.weights[5] = 1;
    weights.weights[9] = 2;
    weights.weights[30] = 1;
    random.script({0.8, 0.1, 0.5, 0.6});
    run.setMode(PracticeMode::WeakKeys);
    run.start("4");
    std::vector<KeyIndex> keys{asked()};
    weights.weights.fill(1.0);  // asked once: a change now reaches only the next run
    while (run.running()) {
        hit();
        if (run.running()) keys.push_back(asked());
    }
    // 0.8 of E+I+4 (4) is 3.2: past E (1) and I (2), in 4. Then 0.1 of E+I (3) is 0.3: E.
    // 0.5 of I+4 (3) is 1.5: I. 0.6 of E+4 (2) is 1.2: 4.
    EXPECT_THAT(keys, ElementsAre(30, 5, 9, 30));
    EXPECT_EQ(weights.asked, 1);
    EXPECT_EQ(random.drawn(), 4u) << "one draw per question, none repeated";
}

TEST_F(PracticeRunTest, OnlyAWeakKeyRunAsksForWeights) {
    for (const PracticeMode mode : {PracticeMode::Sequential, PracticeMode::Timed}) {
        run.setMode(mode);
        run.start("3");
        run.abort();
    }
    EXPECT_EQ(weights.asked, 0);
}

// However heavy one key is, it never comes twice in a row, and the others still come.
TEST(PracticeRunRandom, AWeakKeyRunWithOneHeavyKeyNeverAsksItTwiceInARow) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.321);
    ScriptedClock clock;
    TimedSound sound(clock, soundLength);
    FixedWeights weights;
    weights.weights[7] = 1000;
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    run.setMode(PracticeMode::WeakKeys);
    run.start("2000");
    int heavy = 0;
    KeyIndex previous = 0;
    while (run.running()) {
        const KeyIndex k = run.state().currentKey;
        ASSERT_NE(k, previous);
        heavy += k == 7 ? 1 : 0;
        previous = k;
        run.keystroke(press(charOfKey(k)[0]));
    }
    // Every other question at most; nearly so, as the others weigh 38 against 1000.
    EXPECT_GT(heavy, 950);
    EXPECT_LE(heavy, 1000);
}

// At a stop signal or the end of the session the run is logged as aborted, and no message
// waits for a click.
TEST_F(PracticeRunTest, AbortingForExitLogsTheRunAsAbortedWithoutAMessage) {
    run.start("30");
    clock.advance(1.25);
    hit();
    view.calls.clear();
    run.abortForExit();

    EXPECT_FALSE(run.running());
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_FALSE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].time, 1.2);
    EXPECT_EQ(log.closings[0].asked, 2);
    EXPECT_TRUE(view.only("message").empty());
    EXPECT_EQ(view.only("runEnded").size(), 1u);

    run.abortForExit();
    EXPECT_EQ(log.closings.size(), 1u);
}

}  // namespace
}  // namespace yubimaru
