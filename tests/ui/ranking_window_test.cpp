// The ranking window and its reset question, driven by clicks and typed names.

#include "ui/ranking_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keyconf/ranking.h"
#include "support/sound_fakes.h"
#include "ui/window_test_driver.h"

namespace yubimaru {
namespace {

using testing::PlayedSound;
using testing::RecordingSound;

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

    // As the program does it: the run's time enters the ranking, then the window shows the
    // place it took. Returns that place.
    std::optional<int> showRun(double t) {
        const auto place = ranking_.insertTime(t);
        window_.showRankingAfterRun(place);
        return place;
    }
    std::vector<QString> namesAtOk() const {
        std::vector<QString> names;
        for (const auto& arguments : okPressed_) names.push_back(arguments.at(0).toString());
        return names;
    }

    Ranking ranking_;
    RecordingSound sound_;
    RankingWindow window_{ranking_, sound_};
    QSignalSpy closed_{&window_, &RankingWindow::closed};
    QSignalSpy okPressed_{&window_, &RankingWindow::okPressed};
    QSignalSpy reset_{&window_, &RankingWindow::resetConfirmed};
};

TEST_F(RankingWindowTest, RunWithoutRecordShowsTheTableAndOkOnlyCloses) {
    fillTable(Ranking::placeCount);
    nameBox()->setText("前の名前");

    EXPECT_EQ(showRun(100.0), std::nullopt);  // equal to the worst time: no place

    ASSERT_TRUE(window_.isVisible());
    EXPECT_TRUE(sound_.played.empty());
    EXPECT_FALSE(nameBox()->isVisible());
    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_FALSE(starShown(i)) << i;
        EXPECT_EQ(nameText(i), QString(" 走者%1").arg(i));
        EXPECT_EQ(timeText(i), QString("%1.0").arg(10 * (i + 1)));
        EXPECT_EQ(nameBackground(i), white) << i;
    }

    clickOk();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 1);
    EXPECT_EQ(namesAtOk(), std::vector<QString>{"前の名前"}) << "what the hidden box holds; the owner ignores it";
    EXPECT_EQ(nameText(3), " 走者3");
}

// A record: fanfare without waiting, a star and a yellow name at the new place; OK hands
// the typed name over as typed (no trimming; an empty box gives an empty name), and the
// place shows the name its owner stored.
TEST_F(RankingWindowTest, RecordIsStarredAndOkHandsTheTypedNameOver) {
    for (const QString& typed : {QString("花子"), QString(""), QString(" 山田 ")}) {
        SCOPED_TRACE(typed.toStdString());
        ranking_.clear();
        sound_.played.clear();
        closed_.clear();
        okPressed_.clear();
        fillTable(3);

        ASSERT_EQ(showRun(15.0), 1);  // between 10 and 20

        EXPECT_EQ(sound_.played, (std::vector<PlayedSound>{{"newrecord.wav", false}}));
        for (int i = 0; i < Ranking::placeCount; ++i) EXPECT_EQ(starShown(i), i == 1) << i;
        EXPECT_EQ(nameText(1), " ");
        EXPECT_EQ(timeText(1), "15.0");
        EXPECT_EQ(nameText(2), " 走者1");
        EXPECT_EQ(timeText(4), "");
        EXPECT_EQ(nameBackground(1), yellow);
        EXPECT_TRUE(nameBox()->isVisible());

        typeName(typed);
        EXPECT_EQ(window_.typedName(), typed);
        QObject::connect(
            &window_, &RankingWindow::okPressed, &window_,
            [this](const QString& name) { window_.showStoredName(1, "[" + name + "]"); }, Qt::SingleShotConnection);
        clickOk();

        EXPECT_EQ(namesAtOk(), std::vector<QString>{typed});
        EXPECT_EQ(nameText(1), "[" + typed + "]");
        EXPECT_EQ(nameText(0), " 走者0");
        EXPECT_FALSE(starShown(1));
        EXPECT_EQ(nameBackground(1), white);
        EXPECT_FALSE(window_.isVisible());
        EXPECT_EQ(closed_.count(), 1);
    }
}

TEST_F(RankingWindowTest, NameBoxStillHoldsTheLastTypedName) {
    showRun(30.0);
    typeName("太郎");
    clickOk();

    showRun(20.0);

    EXPECT_TRUE(nameBox()->isVisible());
    EXPECT_EQ(nameBox()->text(), "太郎");
    clickOk();
    EXPECT_EQ(namesAtOk(), (std::vector<QString>{"太郎", "太郎"}));
}

// An opening from the command shows the stored names as they are, no star and no name box.
TEST_F(RankingWindowTest, OpenedFromTheCommandShowsStoredNamesWithoutStarOrNameBox) {
    fillTable(2);
    showRun(5.0);
    clickOk();
    ranking_.setName(0, "一位");

    window_.showRankingFromCommand();

    EXPECT_EQ(sound_.played.size(), 1u);
    EXPECT_FALSE(nameBox()->isVisible());
    for (int i = 0; i < Ranking::placeCount; ++i) EXPECT_FALSE(starShown(i)) << i;
    EXPECT_EQ(nameText(0), "一位");
    EXPECT_EQ(nameText(1), "走者0");
    EXPECT_EQ(timeText(0), "5.0");
    EXPECT_EQ(nameText(5), "");

    clickOk();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 2);
}

TEST_F(RankingWindowTest, ResetIsAskedForOnlyAfterYes) {
    fillTable(Ranking::placeCount);
    window_.showRankingFromCommand();

    answerReset("cancelButton");
    EXPECT_EQ(reset_.count(), 0);
    EXPECT_EQ(nameText(9), "走者9");

    answerReset("OKButton");
    EXPECT_EQ(reset_.count(), 1);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(ranking_.places()[9].time, 100.0) << "the window leaves the ranking to its owner";
}

TEST_F(RankingWindowTest, ShowClearedEmptiesThePlacesWithTheStarAndTheNameBox) {
    fillTable(4);
    showRun(25.0);
    ASSERT_TRUE(starShown(2));

    ranking_.clear();
    window_.showCleared();

    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_EQ(nameText(i), "") << i;
        EXPECT_EQ(timeText(i), "") << i;
    }
    EXPECT_FALSE(starShown(2));
    EXPECT_EQ(nameBackground(2), white);
    EXPECT_FALSE(nameBox()->isVisible());
    clickOk();
    EXPECT_EQ(closed_.count(), 1);
}

TEST_F(RankingWindowTest, PlacesStandWhereTheDesignPutsThem) {
    const struct {
        const char* name;
        QRect pixels;
        // clang-format off
    } places[] = {
        {"Label3_0", {24, 24, 25, 18}},       // the place numbers end where the names begin
        {"Label3_9", {24, 240, 25, 18}},
        {"nameLabel_0", {60, 24, 169, 21}},   {"timeLabel_0", {240, 24, 97, 21}},
        {"starLabel_0", {8, 20, 19, 21}},     {"starLabel_9", {8, 236, 19, 21}},
    };
    // clang-format on
    for (const auto& place : places) EXPECT_EQ(label(place.name)->geometry(), place.pixels) << place.name;
    EXPECT_EQ(label("Label3_9")->text(), "10");
    EXPECT_EQ(label("Label3_9")->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

// No close button: the window system's close request (as a window manager sends it) is
// refused, while a close from the program itself, as on quitting, goes through. The reset
// question keeps its close button, which closes it like "いいえ".
TEST_F(RankingWindowTest, OnlyTheProgramCanCloseTheWindowButTheQuestionCloses) {
    showRun(12.3);
    ASSERT_NE(window_.windowHandle(), nullptr);

    QCloseEvent request;
    QApplication::sendEvent(window_.windowHandle(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(closed_.count(), 0);

    click(&window_, "resetButton");
    ASSERT_TRUE(resetWindow()->isVisible());
    EXPECT_TRUE(resetWindow()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCloseEvent closeQuestion;
    QApplication::sendEvent(resetWindow()->windowHandle(), &closeQuestion);
    EXPECT_TRUE(closeQuestion.isAccepted());
    EXPECT_FALSE(resetWindow()->isVisible());
    EXPECT_EQ(reset_.count(), 0);

    EXPECT_TRUE(window_.close());
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
