// The ranking window and its reset question, driven by clicks and typed names.

#include "ui/ranking_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QCloseEvent>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "practice/sound_player.h"
#include "records/ranking.h"
#include "main_window_test_support.h"

namespace yubimaru {
namespace {

struct Played {
    std::string path;
    bool wait;
    bool operator==(const Played&) const = default;
};

class RecordingSound : public SoundPlayer {
public:
    std::vector<Played> played;
    void play(const std::string& path, bool wait) override { played.push_back({path, wait}); }
};

const QColor white(0xFF, 0xFF, 0xFF);
const QColor yellow(0xFF, 0xFF, 0x00);

class RankingWindowTest : public ::testing::Test {
protected:
    // Places 0..count-1 hold "走者i" with 10, 20, 30 ... seconds.
    void fillTable(int count) {
        for (int i = 0; i < count; ++i) ranking_.places()[i] = {"走者" + std::to_string(i), 10.0 * (i + 1)};
    }

    QLabel* label(const QString& name) const {
        auto* found = window_.findChild<QLabel*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString nameText(int i) const { return label(QString("nameLabel_%1").arg(i))->text(); }
    QString timeText(int i) const { return label(QString("timeLabel_%1").arg(i))->text(); }
    bool starShown(int i) const { return label(QString("starLabel_%1").arg(i))->isVisible(); }
    QColor nameBackground(int i) const {
        return label(QString("nameLabel_%1").arg(i))->palette().color(QPalette::Window);
    }
    QLineEdit* nameBox() const { return window_.findChild<QLineEdit*>("newNameText"); }
    QWidget* resetWindow() const { return window_.findChild<QWidget*>("Form4"); }

    // Buttons of Form3 itself; Form4, a child of it, has an "OKButton" of its own.
    void click(QWidget* window, const char* button) {
        auto* found = window->findChild<QPushButton*>(button, Qt::FindDirectChildrenOnly);
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    void clickOk() { click(&window_, "OKButton"); }
    void answerReset(const char* button) {
        click(&window_, "resetButton");
        ASSERT_TRUE(resetWindow()->isVisible());
        click(resetWindow(), button);
        EXPECT_FALSE(resetWindow()->isVisible());
    }

    // Japanese names arrive from the input method as committed text.
    void typeName(const QString& name) {
        nameBox()->clear();
        QInputMethodEvent commit;
        commit.setCommitString(name);
        QApplication::sendEvent(nameBox(), &commit);
        ASSERT_EQ(nameBox()->text(), name);
    }

    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const RankEntry& e : ranking_.places()) names.push_back(e.name);
        return names;
    }

    Ranking ranking_;
    RecordingSound sound_;
    RankingWindow window_{ranking_, sound_};
    QSignalSpy closed_{&window_, &RankingWindow::closed};
};

TEST_F(RankingWindowTest, RunWithoutRecordShowsTheTableAndOkOnlyCloses) {
    fillTable(Ranking::placeCount);
    nameBox()->setText("前の名前");

    window_.showRankingAfterRun(100.0);  // equal to the worst time: no place

    ASSERT_TRUE(window_.isVisible());
    EXPECT_TRUE(sound_.played.empty());
    EXPECT_FALSE(nameBox()->isVisible());
    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_FALSE(starShown(i)) << i;
        EXPECT_EQ(nameText(i), QString(" 走者%1").arg(i));
        EXPECT_EQ(timeText(i), QString("%1.0").arg(10 * (i + 1)));
        EXPECT_EQ(nameBackground(i), white) << i;
    }

    const auto namesBefore = storedNames();
    clickOk();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 1);
    EXPECT_EQ(storedNames(), namesBefore);
    EXPECT_EQ(nameText(3), " 走者3");
}

// A record: fanfare without waiting, a star and a yellow name at the new place, and the
// typed name stored as typed (no trimming; an empty box gives an empty name).
TEST_F(RankingWindowTest, RecordIsStarredAndTakesTheTypedName) {
    for (const QString& typed : {QString("花子"), QString(""), QString(" 山田 ")}) {
        SCOPED_TRACE(typed.toStdString());
        ranking_.clear();
        sound_.played.clear();
        closed_.clear();
        fillTable(3);

        window_.showRankingAfterRun(15.0);  // between 10 and 20: place 1

        ASSERT_EQ(ranking_.newRecordPos(), 1);
        EXPECT_EQ(sound_.played, (std::vector<Played>{{"newrecord.wav", false}}));
        for (int i = 0; i < Ranking::placeCount; ++i) EXPECT_EQ(starShown(i), i == 1) << i;
        EXPECT_EQ(nameText(1), " ");
        EXPECT_EQ(timeText(1), "15.0");
        EXPECT_EQ(nameText(2), " 走者1");
        EXPECT_EQ(timeText(4), "");
        EXPECT_EQ(nameBackground(1), yellow);
        EXPECT_TRUE(nameBox()->isVisible());

        typeName(typed);
        clickOk();

        EXPECT_EQ(ranking_.places()[1].name, typed.toStdString());
        EXPECT_EQ(nameText(1), typed);
        EXPECT_EQ(nameText(0), " 走者0");
        EXPECT_FALSE(starShown(1));
        EXPECT_EQ(nameBackground(1), white);
        EXPECT_FALSE(window_.isVisible());
        EXPECT_EQ(closed_.count(), 1);
    }
}

TEST_F(RankingWindowTest, NameBoxStillHoldsTheLastTypedName) {
    window_.showRankingAfterRun(30.0);
    typeName("太郎");
    clickOk();

    window_.showRankingAfterRun(20.0);

    EXPECT_TRUE(nameBox()->isVisible());
    EXPECT_EQ(nameBox()->text(), "太郎");
    clickOk();
    EXPECT_EQ(storedNames()[0], "太郎");
    EXPECT_EQ(storedNames()[1], "太郎");
}

// After a record the ranking still says newRecord, but an opening from the command has
// no name box: its OK must not rename the record's place.
TEST_F(RankingWindowTest, OpenedFromTheCommandShowsStoredNamesAndStoresNone) {
    fillTable(2);
    window_.showRankingAfterRun(5.0);
    typeName("一位");
    clickOk();
    ASSERT_TRUE(ranking_.newRecord());

    window_.showRankingFromCommand();

    EXPECT_EQ(sound_.played.size(), 1u);
    EXPECT_FALSE(nameBox()->isVisible());
    EXPECT_EQ(nameText(0), "一位");
    EXPECT_EQ(nameText(1), "走者0");
    EXPECT_EQ(timeText(0), "5.0");
    EXPECT_EQ(nameText(5), "");

    nameBox()->setText("別人");
    clickOk();
    EXPECT_EQ(storedNames()[0], "一位");
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 2);
}

TEST_F(RankingWindowTest, ResetEmptiesTheTableOnlyAfterYes) {
    fillTable(Ranking::placeCount);
    window_.showRankingFromCommand();

    answerReset("cancelButton");
    EXPECT_EQ(ranking_.places()[9].time, 100.0);
    EXPECT_EQ(nameText(9), "走者9");
    EXPECT_EQ(timeText(9), "100.0");

    answerReset("OKButton");
    EXPECT_TRUE(window_.isVisible());
    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_EQ(ranking_.places()[i].time, 0.0) << i;
        EXPECT_EQ(ranking_.places()[i].name, "") << i;
        EXPECT_EQ(nameText(i), "") << i;
        EXPECT_EQ(timeText(i), "") << i;
    }

    clickOk();
    window_.showRankingFromCommand();
    clickOk();
    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_EQ(ranking_.places()[i].time, 0.0) << i;
        EXPECT_EQ(ranking_.places()[i].name, "") << i;
        EXPECT_EQ(nameText(i), "") << i;
    }
}

// The record the name box was opened for goes with the reset: a name typed afterwards
// must not land on the emptied place.
TEST_F(RankingWindowTest, ResetWhileARecordAwaitsItsNameDropsTheRecord) {
    fillTable(4);
    window_.showRankingAfterRun(25.0);
    ASSERT_TRUE(starShown(2));

    answerReset("OKButton");

    EXPECT_FALSE(starShown(2));
    EXPECT_EQ(nameBackground(2), white);
    EXPECT_FALSE(nameBox()->isVisible());
    typeName("迷子");
    clickOk();
    EXPECT_EQ(storedNames(), std::vector<std::string>(Ranking::placeCount));
    EXPECT_EQ(nameText(2), "");
    EXPECT_EQ(closed_.count(), 1);
}

// No close button: the window system's close request (as a window manager sends it) is
// refused, while a close from the program itself, as on quitting, goes through.
TEST_F(RankingWindowTest, OnlyTheProgramCanCloseTheWindow) {
    window_.showRankingAfterRun(12.3);
    ASSERT_NE(window_.windowHandle(), nullptr);

    QCloseEvent request;
    QApplication::sendEvent(window_.windowHandle(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 0);

    EXPECT_TRUE(window_.close());
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
