// The program as a whole on the offscreen platform: its start-up from "Key.conf", the road
// of a timed run through the results windows, and what it saves on the way out.

#include "ui/program.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <csignal>

#include "common/number_format.h"
#include "main_window_test_support.h"

namespace yubimaru {
namespace {

using testing::MessageBoxHand;
using testing::RecordingSound;
using testing::WorkingFolder;

template <typename Widget>
Widget& child(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

struct Unreadable {
    const char* what;
    void (*prepare)(const WorkingFolder&);
};

TEST(ProgramTest, AnUnreadableKeyConfStopsTheStartUpAndIsLeftAsItWas) {
    const Unreadable cases[] = {
        {"missing", [](const WorkingFolder&) {}},
        {"20 values instead of 21",
         [](const WorkingFolder& folder) {
             std::string text = testing::keyConf({}, " 30 ");
             folder.write("Key.conf", text.substr(0, text.rfind(" 30 ")));
         }},
        {"a folder", [](const WorkingFolder& folder) { std::filesystem::create_directory(folder.file("Key.conf")); }},
    };
    for (const Unreadable& unreadable : cases) {
        WorkingFolder folder;
        unreadable.prepare(folder);
        const bool existed = std::filesystem::exists(folder.file("Key.conf"));
        const std::string before = existed && std::filesystem::is_regular_file(folder.file("Key.conf"))
                                       ? folder.read("Key.conf")
                                       : std::string();
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);

        EXPECT_EQ(program.start(), 1) << unreadable.what;

        ASSERT_EQ(boxes.seen.size(), 1U) << unreadable.what;
        EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
        EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("Key.conf"))) << boxes.seen[0].text.toStdString();
        EXPECT_FALSE(program.mainWindow().isVisible()) << unreadable.what;
        EXPECT_EQ(std::filesystem::exists(folder.file("Key.conf")), existed) << unreadable.what;
        if (!before.empty()) {
            EXPECT_EQ(folder.read("Key.conf"), before) << unreadable.what;
        }
    }
}

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        ASSERT_EQ(program.start(), 0);
        ASSERT_TRUE(program.mainWindow().isVisible());
        program.mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
    }

    MainWindow& main() { return program.mainWindow(); }

    WorkingFolder folder;
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program{sound};
};

TEST_F(ProgramRunTest, ATimedRunLeadsThroughStatisticsAndRankingBackToTheMainWindow) {
    child<QPushButton>(main(), "StartButton").click();
    QTest::qWait(250);  // a few ticks of the run clock, so the time is a real one
    testing::pressChar(child<QLabel>(main(), "MondaiLabel").text().toStdString()[0]);

    ASSERT_FALSE(main().isVisible());
    ASSERT_TRUE(program.statisticsWindow().isVisible());
    child<QPushButton>(program.statisticsWindow(), "OKButton").click();

    EXPECT_FALSE(program.statisticsWindow().isVisible());
    ASSERT_TRUE(program.rankingWindow().isVisible());
    ASSERT_EQ(sound.played.size(), 1U) << "an empty ranking takes any time as a record";
    EXPECT_EQ(sound.played[0].path, "newrecord.wav");
    EXPECT_FALSE(sound.played[0].wait);
    child<QLineEdit>(program.rankingWindow(), "newNameText").setText(QStringLiteral("じろう"));
    child<QPushButton>(program.rankingWindow(), "OKButton").click();

    EXPECT_FALSE(program.rankingWindow().isVisible());
    EXPECT_TRUE(main().isVisible());

    // The record and its name reach the file on the way out.
    const double time = program.run().totalTime();
    const int exitCode = testing::execWith([this] { child<QPushButton>(main(), "EndButton").click(); });
    EXPECT_EQ(exitCode, 0);
    ASSERT_GT(time, 0.0);
    Cp932Codec codec;
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{codec.encode("じろう"), numberText(time) + " "}}, " 1 "));
}

TEST_F(ProgramRunTest, TheEndOfTheDesktopSessionSavesTheRankingAndTheCount) {
    child<QLineEdit>(main(), "MondaisuTextBox").setText(QStringLiteral("40"));
    EXPECT_TRUE(program.saveForSessionEnd());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 40 "));
    EXPECT_TRUE(main().isVisible()) << "only the End command ends the program";
}

TEST_F(ProgramRunTest, AStopSignalSavesBeforeTheProgramEnds) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        const QString count = QString::number(signalNumber);
        child<QLineEdit>(main(), "MondaisuTextBox").setText(count);
        // Even in the middle of a run, with its clocks going.
        child<QPushButton>(main(), "StartButton").click();
        ASSERT_TRUE(program.run().running());

        const int exitCode = testing::execWith([signalNumber] { std::raise(signalNumber); });

        EXPECT_EQ(exitCode, 0) << signalNumber;
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " " + count.toStdString() + " ")) << signalNumber;
        program.run().abort();
    }
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
