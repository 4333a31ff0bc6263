#include "practice/practice_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "practice/recording_view.h"

namespace yubimaru {
namespace {

using testing::drawFor;
using testing::RecordingView;
using testing::ScriptedRandom;
using ::testing::ElementsAre;

const std::string startMessage = "message 指をホームポジションに置いて、準備ができたら、Enter キーを押してください。";

// The press of the key that types drill character c.
Keystroke press(char c) { return Keystroke{keyCodeOfChar(c), std::string(1, c)}; }

class PracticeRunTest : public ::testing::Test {
protected:
    RecordingView view;
    KeyStats stats;
    ScriptedRandom random{{drawFor(20)}};
    PracticeRun run{view, stats, random};

    KeyIndex asked() const { return run.state().currentKey; }
    void hit() { run.keystroke(press(charOfKey(asked())[0])); }
    void miss() { run.keystroke(press(asked() == 2 ? 'A' : 'B')); }
};

TEST_F(PracticeRunTest, StartShowsItsMessageThenAsksTheFirstKeyAndStartsTheClocks) {
    run.start("30");
    EXPECT_THAT(view.calls, ElementsAre(startMessage, "focusAnswerBox", "setStartEnabled 0",
                                        "paintKey 1 000000 FF8080", "paintFinger 0 000000 FF8080",
                                        "paintFinger 3 FFFF00 000000", "paintKey 20 FFFF00 000000", "repaintKey 20",
                                        "showQuestion T", "showTyped ", "setTicking 1", "setEndCaption 中　断"));
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.state().questionLimit, 30);
    EXPECT_EQ(stats.asked(20), 1);
}

TEST_F(PracticeRunTest, SequentialRunWalksTheColumnsAndEndsAfterThe39thHit) {
    run.setMode(PracticeMode::Sequential);
    run.start("3");  // the count does not limit a sequential run
    std::string questions;
    while (run.running()) {
        questions += charOfKey(asked());
        hit();
    }
    EXPECT_EQ(questions, practiceOrder);
    EXPECT_THAT(view.only("message"), ElementsAre(startMessage, "message  1回目の練習が終わりました。"));
    EXPECT_TRUE(view.only("showResults").empty());
    EXPECT_TRUE(view.only("setTicking 1").empty());
    EXPECT_EQ(stats.timeSum(35), 0.0);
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
    KeyStats stats;
    SeededRandom random(0.123);
    PracticeRun run(view, stats, random);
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

TEST_F(PracticeRunTest, AMissKeepsTheKeyPlaysTheSoundAndCountsOnlyTheStroke) {
    run.start("30");
    for (int i = 0; i < 30; ++i) run.tickQuestion();
    view.calls.clear();
    miss();
    EXPECT_THAT(view.calls, ElementsAre("showTyped B", "playSound failed.wav wait", "clearAnswerBox"));
    EXPECT_EQ(asked(), 20);
    EXPECT_EQ(stats.asked(20), 1);
    EXPECT_EQ(stats.strokes(20), 1);
    EXPECT_EQ(stats.timeSum(20), 0.0);
    EXPECT_NEAR(run.state().questionTime, 0.30, 1e-9);  // the question clock goes on
}

TEST_F(PracticeRunTest, AHitAddsTheQuestionClockAndAsksTheNextKey) {
    run.start("30");
    for (int i = 0; i < 52; ++i) run.tickQuestion();
    EXPECT_EQ(view.only("showQuestionTime").back(), "showQuestionTime 0.52");
    random.script({drawFor(2)});
    view.calls.clear();
    hit();
    EXPECT_EQ(view.calls.front(), "showTyped T");
    EXPECT_EQ(view.calls[1], "paintKey 20 000000 FFFF00");  // the old highlight goes first
    EXPECT_NEAR(stats.timeSum(20), 0.52, 1e-9);
    EXPECT_EQ(stats.strokes(20), 1);
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(run.state().questionTime, 0.0);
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
        {{101, "5"}, "5"},  // the keypad's 5 types "5" but is not the asked key
        {{222, "^"}, "^"},  // JIS ^, which the old code numbering judged as "N"
        {{0, "_"}, "_"},    // a key without a Windows code
        {{13, ""}, ""},     // Enter
        {{32, " "}, " "},   // Space
    };
    for (const auto& m : misses) {
        view.calls.clear();
        run.keystroke(m.key);
        EXPECT_THAT(view.calls, ElementsAre(std::string("showTyped ") + m.shown, "playSound failed.wav wait",
                                            "clearAnswerBox"))
            << m.shown;
    }
    EXPECT_EQ(charOfKey(asked()), "5");
    EXPECT_EQ(stats.strokes(asked()), 5);
    EXPECT_EQ(stats.timeSum(asked()), 0.0);
}

TEST_F(PracticeRunTest, CountsWithoutAPositiveNumberEndATimedRunAfterItsFirstHit) {
    for (const char* count : {"0", "-3", "abc"}) {
        view.calls.clear();
        run.start(count);
        hit();
        EXPECT_FALSE(run.running()) << count;
        EXPECT_THAT(view.only("showResults"), ElementsAre("showResults")) << count;
    }
}

TEST_F(PracticeRunTest, EndMessagesCarryTheRunNumber) {
    run.start("30");
    run.abort();
    EXPECT_EQ(view.calls.back(), "message  1回目の練習が中断されました。");
    EXPECT_TRUE(view.only("showResults").empty());

    run.start("1");
    view.calls.clear();
    const std::string typed = "showTyped " + charOfKey(asked());
    hit();
    EXPECT_THAT(view.calls, ElementsAre(typed, "setTicking 0", "setEndCaption 終　了", "setStartEnabled 1",
                                        "setEndEnabled 1", "message  2回目の練習が終わりました。", "showResults"));
    EXPECT_EQ(run.state().runNumber, 2);
}

TEST_F(PracticeRunTest, TheLastHighlightStaysUntilTheNextRunsFirstQuestion) {
    run.start("1");
    hit();
    EXPECT_TRUE(view.only("paintKey 20 000000").empty());
    random.script({drawFor(5)});
    view.calls.clear();
    run.start("1");
    EXPECT_THAT(view.only("paint"), ElementsAre("paintKey 20 000000 FFFF00", "paintFinger 3 000000 FFFF00",
                                                "paintFinger 2 FFC0FF 000000", "paintKey 5 FFC0FF 000000"));
}

TEST_F(PracticeRunTest, AModeChangeMidRunAppliesAtTheNextChoiceAndEndTest) {
    run.start("30");
    run.setMode(PracticeMode::Sequential);
    hit();
    EXPECT_EQ(asked(), practiceKey(2));  // "Y", the second key of the walk

    run.setMode(PracticeMode::Timed);
    run.abort();
    run.setMode(PracticeMode::Sequential);
    run.start("2");
    EXPECT_TRUE(view.only("setTicking 1").size() == 1);  // only the first, timed start switched the clocks on
    hit();
    run.setMode(PracticeMode::Timed);  // two questions asked, the limit is 2: the next hit ends the run
    hit();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(view.calls.back(), "showResults");
}

TEST_F(PracticeRunTest, ClocksCountDeliveredTicksAndTheRunTimeOutlivesTheRun) {
    run.start("1");
    for (int i = 0; i < 123; ++i) run.tickTotal();
    EXPECT_EQ(view.only("showTotalTime").back(), "showTotalTime 12.3");
    hit();
    EXPECT_NEAR(run.totalTime(), 12.3, 1e-9);

    run.start("1");
    EXPECT_EQ(run.totalTime(), 0.0);
}

}  // namespace
}  // namespace yubimaru
