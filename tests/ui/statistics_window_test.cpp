// The statistics window driven by a real run engine, as the main window drives it: the
// engine's finished timed run opens it through showResults, and its OK hands on to the
// ranking.

#include "ui/statistics_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keyconf/ranking.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"
#include "support/sound_fakes.h"
#include "ui/ranking_window.h"
#include "ui/window_test_driver.h"

namespace yubimaru {
namespace {

// The screen side of the engine, reduced to what the results need: a finished timed run
// calls showResults, which the main window answers by opening the statistics.
class ResultsView : public PracticeView {
public:
    std::function<void()> onResults;

    void message(const std::string&) override {}
    void runStarted(PracticeMode) override {}
    void questionAsked(KeyIndex, KeyIndex) override {}
    void keyTyped(const std::string&) override {}
    void showRunClock(const std::string&) override {}
    void showQuestionClock(const std::string&) override {}
    void runEnded() override {}
    void showResults() override { onResults(); }
};

using testing::drawFor;
using testing::SilentSound;

struct Answer {
    KeyIndex key;
    int hundredths;  // the answer time, in hundredths of a second
};

class StatisticsWindowTest : public ::testing::Test {
protected:
    StatisticsWindowTest() {
        view_.onResults = [this] { window_.showStatisticsAfterRun(); };
        run_.setMode(PracticeMode::Timed);
    }

    // A timed run answered without a miss.
    void playRun(const std::vector<Answer>& answers) {
        std::vector<double> draws;
        draws.reserve(answers.size());
        for (const Answer& a : answers) draws.push_back(drawFor(a.key));
        random_.script(draws);
        run_.start(std::to_string(answers.size()));
        for (const Answer& a : answers) {
            clock_.advance(a.hundredths / 100.0);
            run_.keystroke(Keystroke{a.key, charOfKey(a.key)});
        }
        ASSERT_FALSE(run_.running());
    }

    QString text(const QString& name) const {
        const auto* label = window_.findChild<QLabel*>(name);
        return label ? label->text() : QString("<no %1>").arg(name);
    }
    QString accuracy(int slot) const { return text(QString("Label1_%1").arg(slot)); }
    QString averageTime(int slot) const { return text(QString("timeLabel_%1").arg(slot)); }

    void clickOk() {
        auto* ok = window_.findChild<QPushButton*>("OKButton");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    KeyStats stats_;
    ResultsView view_;
    testing::RecordingLog log_;
    testing::ScriptedRandom random_{std::vector<double>{}};
    SilentSound sound_;
    testing::ScriptedClock clock_;
    testing::FixedWeights weights_;
    PracticeRun run_{view_, log_, stats_, random_, sound_, clock_, weights_};
    StatisticsWindow window_{stats_};
    QSignalSpy confirmed_{&window_, &StatisticsWindow::resultsConfirmed};
};

TEST_F(StatisticsWindowTest, BeforeAnyRunEveryFigureIsDashesAndOkOnlyCloses) {
    window_.showStatisticsFromCommand();
    ASSERT_TRUE(window_.isVisible());
    for (int slot = 0; slot < keyCount; ++slot) {
        EXPECT_EQ(accuracy(slot), "---") << "slot " << slot;
        EXPECT_EQ(averageTime(slot), "---") << "slot " << slot;
    }

    clickOk();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(confirmed_.count(), 0);
    EXPECT_FALSE(window_.openedFromCommand());
}

TEST_F(StatisticsWindowTest, FinishedRunShowsFiguresOfTheAskedKeysOnly) {
    // C, T and Z, each in its own column, each with its own answer time.
    const std::vector<Answer> answers{{3, 12}, {20, 30}, {26, 7}};
    playRun(answers);

    ASSERT_TRUE(window_.isVisible());
    for (int slot = 0; slot < keyCount; ++slot) {
        QString expectedAccuracy = "---";
        QString expectedTime = "---";
        for (const Answer& a : answers) {
            if (a.key != slot + 1) continue;
            expectedAccuracy = "1.00";
            expectedTime = QString("0.%1").arg(a.hundredths, 2, 10, QChar('0'));
        }
        EXPECT_EQ(accuracy(slot), expectedAccuracy) << "slot " << slot;
        EXPECT_EQ(averageTime(slot), expectedTime) << "slot " << slot;
    }

    clickOk();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(confirmed_.count(), 1);
}

// An opening from the command must not swallow the results of a run that ends later,
// whether it was closed before the run ended or was still open then. Left open, the
// results reuse the window; its OK must still lead on, or the main window, hidden by the
// finished run, would never come back.
TEST_F(StatisticsWindowTest, ResultsAfterAnOpeningFromTheCommandStillLeadOn) {
    struct Case {
        const char* what;
        bool okBeforeTheRunEnds;
    };
    const Case cases[] = {
        {"closed with OK before the run ended", true},
        {"still open when the run ended", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        confirmed_.clear();

        window_.showStatisticsFromCommand();
        if (c.okBeforeTheRunEnds) {
            clickOk();
            EXPECT_EQ(confirmed_.count(), 0);
        }
        playRun({{5, 10}, {9, 10}, {14, 10}});
        ASSERT_TRUE(window_.isVisible());

        clickOk();
        EXPECT_FALSE(window_.isVisible());
        EXPECT_EQ(confirmed_.count(), 1);
    }
}

// No close button: the window system's close request (as a window manager sends it) is
// refused, while a close from the program itself, as on quitting, goes through.
TEST_F(StatisticsWindowTest, OnlyTheProgramCanCloseTheWindow) {
    window_.showStatisticsFromCommand();
    ASSERT_NE(window_.windowHandle(), nullptr);

    QCloseEvent request;
    QApplication::sendEvent(window_.windowHandle(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(window_.isVisible());

    EXPECT_TRUE(window_.close());
    EXPECT_FALSE(window_.isVisible());
}

// "これまでの記録" stands left of OK on its row, as high as OK, and asks for the records
// window from either opening without closing this one or changing where its OK leads.
TEST_F(StatisticsWindowTest, RecordsButtonAsksForTheRecordsFromEitherOpening) {
    auto* records = window_.findChild<QPushButton*>("recordsButton");
    auto* ok = window_.findChild<QPushButton*>("OKButton");
    ASSERT_NE(records, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(records->text(), "これまでの記録");
    EXPECT_EQ(records->geometry().top(), ok->geometry().top());
    EXPECT_EQ(records->height(), ok->height());
    EXPECT_LT(records->geometry().right(), ok->geometry().left());
    EXPECT_EQ(ok->geometry(), twipRect(3180, 4860, 1575, 315));
    EXPECT_GE(records->width(), records->sizeHint().width()) << "the caption is cut";

    QSignalSpy asked(&window_, &StatisticsWindow::recordsRequested);
    struct Case {
        const char* what;
        std::function<void()> open;
        int confirmationsAfterOk;
    };
    const Case cases[] = {
        {"from the command", [this] { window_.showStatisticsFromCommand(); }, 0},
        {"after a run",
         [this] {
             playRun({{4, 20}, {8, 20}});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        confirmed_.clear();
        c.open();
        ASSERT_TRUE(window_.isVisible());
        QTest::mouseClick(records, Qt::LeftButton);
        EXPECT_EQ(asked.count(), 1);
        EXPECT_TRUE(window_.isVisible());
        clickOk();
        EXPECT_EQ(confirmed_.count(), c.confirmationsAfterOk);
    }
}

// A line right of OK names the kinds of question of the runs the figures come from.
TEST_F(StatisticsWindowTest, ALineNamesTheKindsOfTheRunsCounted) {
    const auto* kinds = window_.findChild<QLabel*>("kindLabel");
    const auto* ok = window_.findChild<QPushButton*>("OKButton");
    ASSERT_NE(kinds, nullptr);
    window_.showStatisticsFromCommand();
    EXPECT_EQ(kinds->text(), "出題：なし");
    clickOk();

    playRun({{4, 20}});
    EXPECT_EQ(kinds->text(), "出題：キー");
    clickOk();

    run_.setKind(QuestionKind::Kana);
    random_.script({0.0});  // あ, the walk's first kana
    run_.start("1");
    run_.keystroke(Keystroke{keyOfChar("A"), "A"});
    ASSERT_FALSE(run_.running());
    ASSERT_TRUE(window_.isVisible());
    EXPECT_EQ(kinds->text(), "出題：キー・かな");

    EXPECT_EQ(kinds->geometry().top(), ok->geometry().top());
    EXPECT_GT(kinds->geometry().left(), ok->geometry().right());
    EXPECT_LE(kinds->geometry().left() + kinds->sizeHint().width(), window_.width()) << "the line is cut";
}

// Below the keys, the last run's own figures when it was a run of text, from its closing in the
// log; after a run of keys, or before any run, a line says where they will show.
TEST_F(StatisticsWindowTest, TheLastRunOfTextShowsItsOwnFigures) {
    const auto closing = [](QuestionKind kind, PracticeMode mode, const RunFigures& figures) {
        RunClosing c;
        c.kind = kind;
        c.mode = mode;
        c.figures = figures;
        return std::optional<RunClosing>(c);
    };
    const QString hint = "かな・ことば・文章の練習の後、その成績がここに出ます";
    struct Case {
        const char* what;
        std::optional<RunClosing> lastRun;
        QString heading;
        std::vector<QString> figures;  // 打鍵数, ミス, 正確率, 打鍵/秒, 文字/分; none: hidden
    };
    const Case cases[] = {
        {"a かな run", closing(QuestionKind::Kana, PracticeMode::Timed, {50, 45, 20, 30}), "前回の練習：かな",
         {"50", "5", "90.0%", "1.5", "40.0"}},
        {"a ことば run with no time on its clock",
         closing(QuestionKind::Words, PracticeMode::Sequential, {0, 0, 0, 0}), "前回の練習：ことば",
         {"0", "0", "---", "0.0", "0.0"}},
        {"a 文章 run", closing(QuestionKind::Sentences, PracticeMode::WeakKeys, {200, 199, 80, 40}),
         "前回の練習：文章", {"200", "1", "99.5%", "5.0", "120.0"}},
        {"a 検定", closing(QuestionKind::Sentences, PracticeMode::Exam, {3, 2, 1, 60}), "前回の練習：文章（検定）",
         {"3", "1", "66.7%", "0.0", "1.0"}},
        {"a run of keys", closing(QuestionKind::Keys, PracticeMode::Timed, {5, 5, 0, 3}), hint, {}},
        {"no run yet", std::nullopt, hint, {}},
    };
    const char* const names[] = {"lastPressesLabel", "lastMissesLabel", "lastAccuracyLabel", "lastHitsPerSecondLabel",
                                 "lastCharactersPerMinuteLabel"};
    const char* const captions[] = {"打鍵数", "ミス", "正確率", "打鍵/秒", "文字/分"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.setLastRun(c.lastRun);
        window_.showStatisticsFromCommand();
        EXPECT_EQ(text("lastRunLabel"), c.heading);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(names[i]);
            const auto& figure = testing::child<QLabel>(window_, names[i]);
            const auto& caption = testing::child<QLabel>(window_, QString(names[i]) + "Caption");
            EXPECT_EQ(figure.isVisible(), !c.figures.empty());
            EXPECT_EQ(caption.isVisible(), !c.figures.empty());
            if (c.figures.empty()) continue;
            EXPECT_EQ(figure.text(), c.figures[i]);
            EXPECT_EQ(caption.text(), captions[i]);
            EXPECT_EQ(caption.buddy(), &figure);
            EXPECT_EQ(figure.accessibleName(), QString("%1 %2").arg(captions[i], c.figures[i]));
        }
        clickOk();
    }
}

// The band of the last run's figures lies below OK, in a window grown for it, each caption left of
// its figure and neither cut, with figures far beyond any learner's.
TEST_F(StatisticsWindowTest, TheLastRunsFiguresFitBelowOk) {
    RunClosing closing;
    closing.kind = QuestionKind::Sentences;
    closing.figures = {99999, 49999, 9999, 60};  // 50.0%, 833.3 打鍵/秒, 9999.0 文字/分
    window_.setLastRun(closing);
    window_.showStatisticsFromCommand();
    window_.grab();
    const auto& ok = testing::child<QPushButton>(window_, "OKButton");
    const auto& heading = testing::child<QLabel>(window_, "lastRunLabel");
    EXPECT_GT(heading.geometry().top(), ok.geometry().bottom());
    int previousRight = -1;
    for (const char* name : {"lastPressesLabel", "lastMissesLabel", "lastAccuracyLabel", "lastHitsPerSecondLabel",
                             "lastCharactersPerMinuteLabel"}) {
        SCOPED_TRACE(name);
        const auto& figure = testing::child<QLabel>(window_, name);
        const auto& caption = testing::child<QLabel>(window_, QString(name) + "Caption");
        EXPECT_GT(caption.geometry().top(), heading.geometry().bottom());
        EXPECT_GT(caption.geometry().left(), previousRight);
        EXPECT_LT(caption.geometry().right(), figure.geometry().left());
        EXPECT_GE(caption.width(), caption.sizeHint().width()) << "the caption is cut";
        EXPECT_GE(figure.width(), figure.sizeHint().width()) << "the figure is cut: " << figure.text().toStdString();
        EXPECT_TRUE(window_.rect().contains(figure.geometry()));
        previousRight = figure.geometry().right();
    }
    window_.setLastRun(std::nullopt);
    EXPECT_LE(heading.sizeHint().width(), heading.width()) << "the line is cut";
}

// The road from the last hit to the ranking, wired as the program wires it.
TEST_F(StatisticsWindowTest, OkAfterARunOffersItsTimeToTheRanking) {
    Ranking ranking;
    SilentSound sound;
    RankingWindow rankingWindow(ranking, sound);
    QObject::connect(&window_, &StatisticsWindow::resultsConfirmed, &rankingWindow,
                     [&] { rankingWindow.showRankingAfterRun(ranking.insertTime(log_.closings.at(0).time)); });

    playRun({{2, 10}, {12, 10}, {33, 12}});
    EXPECT_FALSE(rankingWindow.isVisible());

    clickOk();
    EXPECT_TRUE(rankingWindow.isVisible());
    EXPECT_EQ(ranking.places()[0].time, run_.totalTime());
    const auto* time = rankingWindow.findChild<QLabel*>("timeLabel_0");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), "0.3");
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
