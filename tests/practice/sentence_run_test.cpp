// 文章 runs and the 検定 through the engine: a sentence's reading judged as a word is, the guide
// with the reading's characters and the parts typed in full, parts passed over, how each mode
// draws the sentences, and a 検定 against its clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using testing::pressOf;
using testing::RecordingLog;
using testing::RecordingView;
using testing::ScriptedClock;
using testing::TimedSound;

// 「 and 」 are shown and passed over; は is read わ.
const Sentence weather{
    {{"「", ""}, {"今日", "きょう"}, {"は", "わ"}, {"、", "、"}, {"晴れ", "はれ"}, {"。", "。"}, {"」", ""}}};
const Sentence coffee{{{"コーヒー", "コーヒー"}, {"を", "を"}, {"飲む", "のむ"}, {"。", "。"}}};
// A part passed over between two that are typed.
const Sentence rain{{{"雨", "あめ"}, {"♪", ""}, {"だ", "だ"}}};
const Sentence dog{{{"犬", "いぬ"}}};
const Sentence cat{{{"猫", "ねこ"}}};

// Each press as the log has it: the place in the reading, its kana, the key asked, + for a hit.
std::string pressLog(const std::vector<JudgedPress>& presses) {
    std::string text;
    for (const auto& p : presses) {
        if (!text.empty()) text += ' ';
        text += std::to_string(p.place) + p.kana + ":" + charOfKey(p.asked) + (p.hit ? "+" : "-");
    }
    return text;
}

class SentenceRunTest : public ::testing::Test, protected testing::RunRig {
protected:
    void start(const SentenceList& sentences, PracticeMode mode, const char* count = "3") {
        run.setKind(QuestionKind::Sentences);
        run.setMode(mode);
        run.setSentences(sentences);
        run.start(count);
    }
    // Presses the key the guide shows.
    void pressGuided() { run.keystroke(Keystroke{run.state().currentKey, ""}); }
};

TEST_F(SentenceRunTest, ASentenceIsTypedThroughItsReadingWithTheGuideCountingCharactersAndParts) {
    start({weather, coffee}, PracticeMode::Sequential);
    type("kyouqwa,hare.");  // q is a miss and moves nothing

    // 「 is passed over, so it is done from the start; the reading counts its characters typed in
    // full (きょ only once "kyo" is), 今日 is done once う is.
    EXPECT_EQ(view.only("sentenceAsked").at(0),
              "sentenceAsked 「今日は、晴れ。」 |kyouwa,hare. K after " + charOfKey(1) + ", 0 read 1 parts");
    EXPECT_THAT(view.only("sentenceGuideMoved"),
                ElementsAre("sentenceGuideMoved k|youwa,hare. Y after K, 0 read 1 parts",
                            "sentenceGuideMoved ky|ouwa,hare. O after Y, 0 read 1 parts",
                            "sentenceGuideMoved kyo|uwa,hare. U after O, 2 read 1 parts",
                            "sentenceGuideMoved kyou|wa,hare. W after U, 3 read 2 parts",
                            "sentenceGuideMoved kyouw|a,hare. A after W, 3 read 2 parts",
                            "sentenceGuideMoved kyouwa|,hare. , after A, 4 read 3 parts",
                            "sentenceGuideMoved kyouwa,|hare. H after ,, 5 read 4 parts",
                            "sentenceGuideMoved kyouwa,h|are. A after H, 5 read 4 parts",
                            "sentenceGuideMoved kyouwa,ha|re. R after A, 6 read 4 parts",
                            "sentenceGuideMoved kyouwa,har|e. E after R, 6 read 4 parts",
                            "sentenceGuideMoved kyouwa,hare|. . after E, 7 read 5 parts"));
    EXPECT_EQ(pressLog(log.presses),
              "0き:K+ 0き:Y+ 0き:O+ 2う:U+ 3わ:W- 3わ:W+ 3わ:A+ 4、:,+ 5は:H+ 5は:A+ 6れ:R+ 6れ:E+ 7。:.+");
    for (const JudgedPress& p : log.presses) EXPECT_EQ(p.question, "「今日は、晴れ。」");
    EXPECT_EQ(charOfKey(log.presses.at(4).pressed), "Q");

    // Katakana belong to their hiragana; nothing of the new sentence is done yet.
    EXPECT_EQ(view.only("sentenceAsked").at(1),
              "sentenceAsked コーヒーを飲む。 |ko-hi-wonomu. K after ., 0 read 0 parts");
    type("ko-hi-wonomu.");
    EXPECT_EQ(log.presses.at(13).kana, "こ");
    EXPECT_EQ(log.presses.at(13).question, "コーヒーを飲む。");
    EXPECT_EQ(log.presses.at(15).kana, "ー");

    ASSERT_EQ(log.closings.size(), 1u);
    const RunClosing& closing = log.closings[0];
    EXPECT_TRUE(closing.finished);
    EXPECT_EQ(closing.kind, QuestionKind::Sentences);
    EXPECT_EQ(closing.asked, 2);
    EXPECT_EQ(closing.examMinutes, 0);
    // 今日は、晴れ。 (7, 「」 passed over) and コーヒーを飲む。 (8); the 練習モード run shows no clock
    // but measures its time: 26 presses a second apart and the miss sound, cut to tenths.
    EXPECT_EQ(closing.figures, (RunFigures{26, 25, 15, 26.2}));
    EXPECT_EQ(closing.time, 0);
    EXPECT_TRUE(view.only("showRunClock").empty());
    EXPECT_TRUE(view.only("showResults").empty());
    EXPECT_TRUE(view.only("showExamResult").empty());
    EXPECT_FALSE(isRanked(closing.mode, closing.kind));
}

// A part passed over is done as soon as the parts before it are, but its characters never count.
TEST_F(SentenceRunTest, APartPassedOverIsNeitherTypedNorCounted) {
    const struct {
        const char* keys;
        const char* romaji;  // typed|rest
        const char* done;
        int characters;  // at 中断
    } cases[] = {
        {"", "|ameda", "0 read 0 parts", 0},
        {"am", "am|eda", "1 read 0 parts", 0},
        {"ame", "ame|da", "2 read 2 parts", 1},
        {"amed", "amed|a", "2 read 2 parts", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        view.calls.clear();
        start({rain}, PracticeMode::Sequential);
        type(c.keys);
        const std::string guide = view.only("sentence").back();
        EXPECT_THAT(guide, ::testing::HasSubstr(std::string(" ") + c.romaji + " "));
        EXPECT_THAT(guide, ::testing::EndsWith(std::string(", ") + c.done));
        run.abort();
        EXPECT_EQ(log.closings.back().figures.characters, c.characters);
        EXPECT_FALSE(log.closings.back().finished);
    }
    start({rain}, PracticeMode::Sequential);
    type("ameda");
    EXPECT_TRUE(log.closings.back().finished);
    EXPECT_EQ(log.closings.back().figures.characters, 2) << "雨 and だ, not ♪";
    EXPECT_EQ(pressLog(std::vector<JudgedPress>(log.presses.end() - 5, log.presses.end())),
              "0あ:A+ 1め:M+ 1め:E+ 2だ:D+ 2だ:A+")
        << "places count the reading only";
}

TEST_F(SentenceRunTest, SentencesTheJudgeCannotAskAreLeftOutAndWithoutAnyNoRunStarts) {
    const Sentence nothingTyped{{{"♪", ""}}};
    const Sentence latin{{{"OK", "OK"}}};
    start({nothingTyped, latin, rain, latin}, PracticeMode::Sequential);
    ASSERT_TRUE(run.running());
    EXPECT_EQ(log.openings.at(0).questionCount, 1);
    EXPECT_THAT(view.only("sentenceAsked"), ElementsAre(::testing::StartsWith("sentenceAsked 雨♪だ ")));
    type("ameda");
    EXPECT_FALSE(run.running());

    view.calls.clear();
    start({nothingTyped, latin}, PracticeMode::Timed);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(view.calls.empty());
    start({}, PracticeMode::Timed);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(log.openings.size(), 1u);
}

TEST_F(SentenceRunTest, APracticeRunWalksTheSentencesInTheirOrder) {
    start({dog, cat, rain}, PracticeMode::Sequential);
    std::vector<int> asked;
    while (run.running()) {
        asked.push_back(run.question()->index());
        answerByGuide(run);
    }
    EXPECT_THAT(asked, ElementsAre(0, 1, 2));
    EXPECT_EQ(log.openings.at(0).questionCount, 3);
    EXPECT_TRUE(log.closings.at(0).finished);
    EXPECT_EQ(log.closings.at(0).figures.characters, 1 + 1 + 2);
}

// 実践モード and the 検定 draw evenly, never the sentence just asked.
TEST(SentenceRunRandom, TimedRunsAndTheExamNeverAskTheSameSentenceTwiceInARow) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.321);
    ScriptedClock clock;
    TimedSound sound(clock, 0.25);
    FixedWeights weights;
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    run.setKind(QuestionKind::Sentences);
    run.setSentences({dog, cat, rain});
    run.setMode(PracticeMode::Timed);
    for (const int minutes : {0, 1}) {
        SCOPED_TRACE(minutes);
        run.setExamMinutes(minutes);
        run.start("300");
        int previous = -1;
        std::map<int, int> seen;
        for (int i = 0; i < 300 && run.running(); ++i) {
            const int question = run.question()->index();
            ASSERT_NE(question, previous);
            ++seen[question];
            previous = question;
            answerByGuide(run);  // the clock stands still: a 検定 goes on
        }
        EXPECT_EQ(seen.size(), 3u);
        for (const auto& [question, count] : seen) EXPECT_GT(count, 60) << question;
        run.abort();
    }
}

// A 苦手克服 run draws by the weakness of the kana a sentence holds, by the weights its source
// gave as it started.
TEST(SentenceRunRandom, AWeakKeyRunAsksTheSentencesWithWeakKanaFarMoreOften) {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    SeededRandom random(0.654);
    ScriptedClock clock;
    TimedSound sound(clock, 0.25);
    FixedWeights weights;
    for (const std::string_view kana : kanaWalk()) weights.kanaWeights.emplace(kana, 1.0);
    weights.kanaWeights["め"] = 20;  // 雨だ: あ め だ weigh 22 / 3
    PracticeRun run(view, log, stats, random, sound, clock, weights);
    run.setKind(QuestionKind::Sentences);
    run.setSentences({dog, rain, cat, weather, coffee});
    run.setMode(PracticeMode::WeakKeys);
    run.start("3000");
    EXPECT_EQ(weights.kanaAsked, 1) << "asked once, as the run starts";
    std::map<int, int> asked;
    int previous = -1;
    while (run.running()) {
        const int question = run.question()->index();
        ASSERT_NE(question, previous);
        previous = question;
        ++asked[question];
        answerByGuide(run);
    }
    // 雨だ weighs 7.3 against four of 1, never twice in a row: about 41 % of the draws, each of
    // the others about 15 %.
    for (const int other : {0, 2, 3, 4}) {
        EXPECT_GT(asked[1], 2 * asked[other]) << other;
        EXPECT_GT(asked[other], 0) << other;
    }
    EXPECT_EQ(weights.asked, 0) << "the keys' weights are not asked for sentences";
}

// A one-minute 検定 of 犬, 猫 and 雨♪だ, drawn in that order.
class ExamTest : public SentenceRunTest {
protected:
    void SetUp() override {
        run.setExamMinutes(1);
        random.script({0.1, 0.5, 0.9});
        start({dog, cat, rain}, PracticeMode::Sequential, "not read");
    }
};

TEST_F(ExamTest, TheExamRunsWhateverTheModeUntilItsTimeIsUpWithItsClockCountingDown) {
    ASSERT_TRUE(run.running());
    EXPECT_EQ(run.state().mode, PracticeMode::Exam);
    EXPECT_EQ(view.only("runStarted"), std::vector<std::string>{"runStarted exam"});
    ASSERT_EQ(log.openings.size(), 1u);
    EXPECT_EQ(log.openings[0].examMinutes, 1);
    EXPECT_EQ(log.openings[0].mode, PracticeMode::Exam);

    // The run clock shows the time left as m:ss, a second counted off once it has passed.
    const struct {
        double at;  // seconds since the start
        const char* clock;
    } readings[] = {{0, "1:00"}, {0.95, "1:00"}, {1.0, "0:59"}, {9.99, "0:51"}, {10.0, "0:50"}, {59.9, "0:01"}};
    double now = 0;
    for (const auto& r : readings) {
        clock.advance(r.at - now);
        now = r.at;
        run.refreshClocks();
        EXPECT_EQ(view.only("showRunClock").back(), std::string("showRunClock ") + r.clock) << r.at;
    }
    clock.advance(0.05);
    run.refreshClocks();
    ASSERT_TRUE(run.running()) << "59.95 s is not yet the minute";
    pressGuided();
    clock.advance(0.05);
    view.calls.clear();
    run.refreshClocks();
    EXPECT_FALSE(run.running());

    ASSERT_EQ(log.closings.size(), 1u);
    const RunClosing& closing = log.closings[0];
    EXPECT_TRUE(closing.finished);
    EXPECT_EQ(closing.mode, PracticeMode::Exam);
    EXPECT_EQ(closing.examMinutes, 1);
    EXPECT_EQ(closing.figures.seconds, 60.0) << "exactly the time chosen";
    EXPECT_EQ(closing.figures.presses, 1);
    EXPECT_THAT(view.calls, ElementsAre("showRunClock 0:00", "runEnded", "message  1回目の練習が終わりました。",
                                        "showExamResult 1 ran to end 1 presses 1 hits 0 characters 60 s"));
    EXPECT_FALSE(isRanked(closing.mode, closing.kind));
}

TEST_F(ExamTest, TheResultCountsTheSentencesAnsweredAndThePartsOfTheOneLeft) {
    type("inuneko");
    ASSERT_EQ(run.question()->index(), 2);
    type("amqe");
    clock.advance(60);
    run.refreshClocks();
    ASSERT_EQ(log.closings.size(), 1u);
    // 犬, 猫, and 雨 of the sentence left, not ♪ nor だ.
    EXPECT_EQ(log.closings[0].figures, (RunFigures{11, 10, 3, 60.0}));
    EXPECT_EQ(view.only("showExamResult"),
              std::vector<std::string>{"showExamResult 1 ran to end 11 presses 10 hits 3 characters 60 s"});
    EXPECT_TRUE(view.only("showResults").empty());
}

TEST_F(ExamTest, APressAfterTheTimeIsUpEndsTheExamUnjudged) {
    clock.advance(30);
    pressGuided();
    clock.advance(30);  // no refresh came between
    view.calls.clear();
    pressGuided();
    EXPECT_FALSE(run.running());
    EXPECT_EQ(log.presses.size(), 1u) << "the late press is not judged";
    EXPECT_TRUE(view.only("keyTyped").empty());
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].figures, (RunFigures{1, 1, 0, 60.0}));
    EXPECT_EQ(view.only("showExamResult"),
              std::vector<std::string>{"showExamResult 1 ran to end 1 presses 1 hits 0 characters 60 s"});
    run.keystroke(pressOf('a'));
    EXPECT_EQ(log.presses.size(), 1u);
}

TEST_F(ExamTest, EndingItEarlyKeepsItAsEndedEarlyWithoutAGrade) {
    clock.advance(12.34);
    pressGuided();
    clock.advance(1.0);
    run.abort();
    ASSERT_EQ(log.closings.size(), 1u);
    EXPECT_FALSE(log.closings[0].finished);
    EXPECT_EQ(log.closings[0].examMinutes, 1);
    EXPECT_NEAR(log.closings[0].figures.seconds, 13.3, 1e-9) << "the clock's time, cut to tenths";
    EXPECT_THAT(view.only("message").back(), ::testing::HasSubstr("中断"));
    ASSERT_EQ(view.only("showExamResult").size(), 1u);
    EXPECT_THAT(view.only("showExamResult")[0], ::testing::StartsWith("showExamResult 1 ended early "));
    EXPECT_FALSE(gradeOf(ExamResult{1, false, log.closings[0].figures}).has_value());

    // 中断 once the time is up comes too late: the test ran to its end.
    run.start("3");
    clock.advance(61);
    run.abort();
    EXPECT_TRUE(log.closings.at(1).finished);
    EXPECT_EQ(log.closings.at(1).figures.seconds, 60.0);
}

TEST_F(SentenceRunTest, TheExamTimeTurnsOnlySentenceRunsIntoAnExam) {
    run.setExamMinutes(3);
    const struct {
        QuestionKind kind;
        PracticeMode mode;
        PracticeMode runs;
        int examMinutes;
    } cases[] = {
        {QuestionKind::Sentences, PracticeMode::Timed, PracticeMode::Exam, 3},
        {QuestionKind::Sentences, PracticeMode::WeakKeys, PracticeMode::Exam, 3},
        {QuestionKind::Words, PracticeMode::Timed, PracticeMode::Timed, 0},
        {QuestionKind::Kana, PracticeMode::Sequential, PracticeMode::Sequential, 0},
        {QuestionKind::Keys, PracticeMode::WeakKeys, PracticeMode::WeakKeys, 0},
    };
    run.setWords({{"いぬ", "犬"}});
    run.setSentences({dog, cat});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " " + testing::modeText(c.mode));
        run.setKind(c.kind);
        run.setMode(c.mode);
        run.start("2");
        EXPECT_EQ(run.state().mode, c.runs);
        EXPECT_EQ(log.openings.back().examMinutes, c.examMinutes);
        clock.advance(200);
        run.refreshClocks();
        EXPECT_EQ(run.running(), c.runs != PracticeMode::Exam) << "a 3-minute test is up after 200 s";
        run.abort();
        EXPECT_EQ(log.closings.back().examMinutes, c.examMinutes);
    }
    run.setExamMinutes(0);
    run.setKind(QuestionKind::Sentences);
    run.setMode(PracticeMode::Timed);
    run.start("2");
    EXPECT_EQ(run.state().mode, PracticeMode::Timed) << "no time chosen: a 文章 run as before";
    answerByGuide(run);
    answerByGuide(run);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(view.only("showResults").size(), 1u);
}

}  // namespace
}  // namespace yubimaru
