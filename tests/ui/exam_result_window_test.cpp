// The 検定結果 window: a 検定's figures, its grade on the ten-minute scale, the pupils' averages
// and the best earlier result of the same time, each figure beside its caption as a screen
// reader reads it; Enter or a click on OK closes it.

#include "ui/exam_result_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>

#include "ui/window_test_driver.h"

namespace yubimaru {
namespace {

// A test that ran to its end with `characters` written, `misses` of them wrong, in `minutes`.
ExamResult ranToEnd(int minutes, int characters, int misses) {
    return {minutes, true, {characters + misses, characters, characters, minutes * 60.0}};
}

class ExamResultWindowTest : public ::testing::Test {
protected:
    QLabel& label(const QString& name) const { return testing::child<QLabel>(window_, name); }
    QString text(const QString& name) const { return label(name).text(); }
    bool shows(const QString& name) const { return label(name).isVisible(); }

    ExamResultWindow window_;
};

// Every figure of one result: 45 presses, 40 hits, 40 characters in one minute.
TEST_F(ExamResultWindowTest, ShowsEveryFigureOfTheResult) {
    window_.showResult(ranToEnd(1, 40, 5), std::nullopt);
    ASSERT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.windowTitle(), "検定結果");

    struct Case {
        const char* name;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"minutesLabel", "検定時間", "1分"},
        {"totalCharactersLabel", "総字数", "40"},
        {"missesLabel", "ミス", "5"},
        {"netCharactersLabel", "純字数", "35"},
        {"netIn10MinutesLabel", "10分換算", "350"},
        {"charactersPerMinuteLabel", "文字/分", "40.0"},
        {"hitsPerSecondLabel", "打鍵/秒", "0.7"},  // 40 hits in 60 seconds
        {"accuracyLabel", "正確率", "88.9%"},      // 40 of 45
        {"gradeLabel", "判定", "3級"},
        {"averageLabel_0", "小学5年", "15.8"},
        {"averageLabel_1", "中学2年", "23.0"},
        {"averageLabel_2", "高校2年", "28.4"},
    };
    window_.grab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QLabel& figure = label(c.name);
        const QLabel& caption = label(QString(c.name) + "Caption");
        EXPECT_EQ(figure.text(), c.text);
        EXPECT_EQ(caption.text(), c.caption);
        // Read as one: the caption labels its figure, whose name says both.
        EXPECT_EQ(caption.buddy(), &figure);
        EXPECT_EQ(figure.accessibleName(), QString("%1 %2").arg(c.caption, c.text));
        // The caption stands left of its figure on the same row, both whole inside the window.
        EXPECT_LT(caption.geometry().right(), figure.geometry().left());
        EXPECT_EQ(caption.geometry().center().y(), figure.geometry().center().y());
        EXPECT_GE(caption.width(), caption.sizeHint().width()) << "the caption is cut";
        EXPECT_GE(figure.width(), figure.sizeHint().width()) << "the figure is cut";
        EXPECT_TRUE(window_.rect().contains(figure.geometry()));
        EXPECT_TRUE(figure.isVisible());
    }
    // The averages stand beside the learner's own 文字/分.
    EXPECT_EQ(label("averageLabel_0").geometry().top(), label("charactersPerMinuteLabel").geometry().top());
}

// The grade goes by the 純字数 in ten minutes: a shorter test's is scaled and shown as
// "10分換算", a ten-minute test's is its own; a test ended early has none.
TEST_F(ExamResultWindowTest, GradesByTheNetCharactersInTenMinutes) {
    struct Case {
        const char* what;
        ExamResult result;
        const char* grade;
        const char* scaled;  // nullptr: no 10分換算 shown
    };
    const Case cases[] = {
        {"one minute just reaching 3級", ranToEnd(1, 37, 2), "3級", "350"},
        {"one minute just below 3級", ranToEnd(1, 36, 2), "4級", "340"},
        {"three minutes scaled down to the whole character", ranToEnd(3, 105, 0), "3級", "350"},
        {"three minutes a third short of 3級", ranToEnd(3, 104, 0), "4級", "346"},
        {"five minutes just reaching 6級", ranToEnd(5, 25, 0), "6級", "50"},
        {"ten minutes just reaching 6級", ranToEnd(10, 50, 0), "6級", nullptr},
        {"ten minutes below 6級", ranToEnd(10, 52, 3), "級外", nullptr},
        {"ten minutes at the top", ranToEnd(10, 2000, 0), "特段", nullptr},
        {"one minute with nothing typed", ranToEnd(1, 0, 0), "級外", "0"},
        {"more misses than characters", ranToEnd(1, 3, 10), "級外", "0"},
        {"ended early with 中断", ExamResult{5, false, {400, 390, 390, 100}}, "中断したため判定なし", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.showResult(c.result, std::nullopt);
        EXPECT_EQ(text("gradeLabel"), c.grade);
        EXPECT_EQ(shows("netIn10MinutesLabel"), c.scaled != nullptr);
        EXPECT_EQ(shows("netIn10MinutesLabelCaption"), c.scaled != nullptr);
        if (c.scaled) {
            EXPECT_EQ(text("netIn10MinutesLabel"), c.scaled);
        }
        EXPECT_EQ(text("netCharactersLabel"), QString::number(netCharacters(c.result.figures)));
    }
}

// The best earlier result of the same time is shown; a result that ran to its end beats it with
// more 純字数, and the first that ran to its end is a best of its own.
TEST_F(ExamResultWindowTest, ShowsTheBestAndSaysWhenItIsBeaten) {
    const RunFigures best{310, 300, 305, 300};  // 純字数 295, 61.0 文字/分, 96.8%
    const char* const bestText = "純字数 295・文字/分 61.0・正確率 96.8%";
    struct Case {
        const char* what;
        ExamResult result;
        std::optional<RunFigures> best;
        const char* bestShown;
        bool newBest;
    };
    const Case cases[] = {
        {"one more than the best", ranToEnd(5, 296, 0), best, bestText, true},
        {"as many as the best", ranToEnd(5, 297, 2), best, bestText, false},
        {"fewer than the best", ranToEnd(5, 100, 0), best, bestText, false},
        {"no best before", ranToEnd(5, 10, 0), std::nullopt, "まだありません", true},
        {"nothing typed and no best before", ranToEnd(1, 0, 0), std::nullopt, "まだありません", true},
        {"ended early above the best", ExamResult{5, false, {400, 400, 400, 200}}, best, bestText, false},
        {"ended early with no best before", ExamResult{5, false, {10, 10, 10, 20}}, std::nullopt, "まだありません",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.showResult(c.result, c.best);
        EXPECT_EQ(text("bestLabel"), c.bestShown);
        EXPECT_EQ(label("bestLabel").accessibleName(), QString("自己ベスト %1").arg(c.bestShown));
        EXPECT_EQ(shows("newBestLabel"), c.newBest);
        if (c.newBest) {
            EXPECT_EQ(text("newBestLabel"), "自己ベスト更新！");
        }
        EXPECT_EQ(isNewBest(c.result, c.best), c.newBest);
    }
}

TEST_F(ExamResultWindowTest, AccuracyBeforeAnyPressIsDashes) {
    window_.showResult(ExamResult{3, true, {}}, std::nullopt);
    EXPECT_EQ(text("accuracyLabel"), "---");
    EXPECT_EQ(text("charactersPerMinuteLabel"), "0.0");
    EXPECT_EQ(text("hitsPerSecondLabel"), "0.0");
}

// The longest texts the window shows fit their labels, with figures far beyond any learner's.
TEST_F(ExamResultWindowTest, TheLongestTextsAreNotCut) {
    const RunFigures beyond{99999, 99998, 99999, 60};  // 99999.0 文字/分, 1666.6 打鍵/秒
    window_.showResult(ExamResult{10, false, beyond}, beyond);
    window_.grab();
    for (const char* name : {"gradeLabel", "bestLabel", "totalCharactersLabel", "charactersPerMinuteLabel",
                             "hitsPerSecondLabel", "accuracyLabel"}) {
        const QLabel& shown = label(name);
        EXPECT_GE(shown.width(), shown.sizeHint().width()) << name << " " << shown.text().toStdString();
        EXPECT_LE(shown.geometry().right(), window_.width()) << name;
    }
    window_.showResult(ranToEnd(10, 50, 0), std::nullopt);
    EXPECT_GE(label("newBestLabel").width(), label("newBestLabel").sizeHint().width());
}

// OK takes the keyboard as the window opens: Enter closes it, as a click does.
TEST_F(ExamResultWindowTest, EnterOrAClickOnOkClosesIt) {
    auto& ok = testing::child<QPushButton>(window_, "OKButton");
    window_.showResult(ranToEnd(1, 20, 0), std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_EQ(QApplication::focusWidget(), &ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window_.isVisible());

    window_.showResult(ranToEnd(1, 20, 0), std::nullopt);
    ASSERT_TRUE(window_.isVisible());
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
