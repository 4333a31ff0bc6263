// What the result windows take from the run's log, fanned out as the program fans it: the last
// run's closing, and a 検定's best as it stood before the 検定 itself was kept.

#include "app/run_results.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/run_log_fan.h"
#include "practice/recording_view.h"

namespace yubimaru {
namespace {

class RunResultsTest : public ::testing::Test {
protected:
    // The best 検定 of a time among the runs the history keeps, by 純字数, as the history answers.
    std::optional<RunFigures> bestKept(int minutes) {
        asked.push_back(minutes);
        std::optional<RunFigures> best;
        for (const RunClosing& c : history.closings) {
            if (c.mode != PracticeMode::Exam || c.examMinutes != minutes || !c.finished) continue;
            if (!best || netCharacters(c.figures) > netCharacters(*best)) best = c.figures;
        }
        return best;
    }

    void run(PracticeMode mode, QuestionKind kind, int minutes, bool finished, const RunFigures& figures) {
        fan.runBegan({mode, 0, 0, kind, minutes});
        fan.pressJudged({});
        fan.runEnded({mode, finished, figures.seconds, 1, kind, minutes, figures});
    }

    std::vector<int> asked;
    testing::RecordingLog history;
    RunResults results{[this](int minutes) { return bestKept(minutes); }};
    RunLogFan fan{history, [](double) {}, &results};
};

TEST_F(RunResultsTest, AnExamIsMeasuredAgainstTheBestKeptBeforeItBegan) {
    const RunFigures first{110, 100, 100, 180};    // 純字数 90
    const RunFigures better{130, 125, 125, 180};   // 純字数 120
    const RunFigures early{300, 300, 300, 100};    // ended with 中断: never a best
    const RunFigures otherTime{500, 500, 500, 300};

    struct Step {
        const char* what;
        int minutes;
        bool finished;
        RunFigures figures;
        std::optional<RunFigures> bestBefore;
    };
    const Step steps[] = {
        {"the first of its time", 3, true, first, std::nullopt},
        {"the second, against the first", 3, true, better, first},
        {"ended early, against the better", 3, false, early, better},
        {"another time has a best of its own", 5, true, otherTime, std::nullopt},
        {"after one ended early, still the better", 3, true, first, better},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        asked.clear();
        run(PracticeMode::Exam, QuestionKind::Sentences, s.minutes, s.finished, s.figures);
        EXPECT_EQ(asked, std::vector<int>{s.minutes}) << "asked once, as the 検定 began";
        EXPECT_EQ(results.bestBeforeExam(), s.bestBefore);
        ASSERT_TRUE(results.lastRun());
        EXPECT_EQ(results.lastRun()->figures, s.figures);
    }
    EXPECT_EQ(history.closings.size(), std::size(steps)) << "the history has every run too";
}

TEST_F(RunResultsTest, OnlyAnExamAsksForTheBestAndEveryRunIsTheLastOne) {
    EXPECT_FALSE(results.lastRun());
    const RunFigures kana{20, 18, 15, 12};
    run(PracticeMode::Timed, QuestionKind::Kana, 0, true, kana);
    run(PracticeMode::Sequential, QuestionKind::Sentences, 0, false, {4, 4, 2, 3});
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(results.bestBeforeExam());
    ASSERT_TRUE(results.lastRun());
    EXPECT_EQ(results.lastRun()->kind, QuestionKind::Sentences);
    EXPECT_FALSE(results.lastRun()->finished);

    run(PracticeMode::Timed, QuestionKind::Keys, 0, true, {3, 3, 0, 1});
    EXPECT_EQ(results.lastRun()->kind, QuestionKind::Keys);
}

}  // namespace
}  // namespace yubimaru
