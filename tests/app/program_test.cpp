// The program as a whole on the offscreen platform: its start-up from "Key.conf", one program
// per folder, the road of a timed run through the results windows, and when it saves.

#include "app/program.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "common/number_format.h"
#include "platform/folder_owner.h"
#include "support/sound_fakes.h"
#include "ui/form_layout.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"
#include "ui/x_key_presses.h"

namespace yubimaru {
namespace {

using testing::child;
using testing::MessageBoxHand;
using testing::RecordingSound;
using testing::WorkingFolder;

// What the engine tells the program when a timed run of one question finishes in `seconds`.
void finishTimedRun(Program& program, double seconds) {
    program.runLog().runEnded(RunClosing{PracticeMode::Timed, true, seconds, 1});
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
        // Neither the end of the session nor a stop signal writes over what was not read.
        EXPECT_FALSE(program.saveForSessionEnd()) << unreadable.what;
        EXPECT_EQ(testing::execWith([] { std::raise(SIGTERM); }), 1) << unreadable.what;
        EXPECT_EQ(std::filesystem::exists(folder.file("Key.conf")), existed) << unreadable.what;
        if (!before.empty()) {
            EXPECT_EQ(folder.read("Key.conf"), before) << unreadable.what;
        }
    }
}

TEST(ProgramTest, ASecondProgramInTheFolderBringsTheFirstToTheFrontAndEnds) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({{"a", " 1 "}}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    Program first(sound);
    ASSERT_EQ(first.start(), 0);
    // Its event loop turns once the window is painted, and it listens for later starts.
    QTest::qWait(100);
    finishTimedRun(first, 0.5);
    QWidget elsewhere;  // another application's window, in front of the program
    showOnTop(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    const std::string saved = folder.read("Key.conf");

    // The later start is another process, answered by this one's event loop: here a thread,
    // with the startup id its launch brought.
    {
        std::atomic<bool> done{false};
        std::optional<Expected<FolderOwner::Outcome>> outcome;
        std::thread second([&] {
            FolderOwner later;
            outcome = later.take({"", "launcher/yubimaru/1-0-host_TIME0"});
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        second.join();
        ASSERT_TRUE(outcome && outcome->ok()) << (outcome ? outcome->failure().words() : "no answer");
        EXPECT_EQ(outcome->value(), FolderOwner::Outcome::HandedOver);
        EXPECT_TRUE(boxes.seen.empty()) << "the first program came to the front instead";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &first.mainWindow(); }));
    EXPECT_EQ(folder.read("Key.conf"), saved);

    // The first still owns the file, and its records go on.
    finishTimedRun(first, 0.25);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", " .25 "}, {"", " .5 "}, {"a", " 1 "}}, " 30 "));
}

TEST(ProgramTest, AFolderHeldByAProgramThatCannotBeReachedIsReported) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    FolderOwner other;  // holds the folder, and never listens
    const auto taken = other.take();
    ASSERT_TRUE(taken.ok() && taken.value() == FolderOwner::Outcome::Owned);
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program(sound);

    EXPECT_EQ(program.start(), 1);

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("もう動いています"))) << boxes.seen[0].text.toStdString();
    EXPECT_FALSE(program.mainWindow().isVisible());
    EXPECT_FALSE(program.saveForSessionEnd());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 "));
}

TEST(ProgramTest, AFolderThatCannotBeLockedIsNotRunUnlocked) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    folder.write("not a folder", "");
    const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    // Neither a runtime folder nor a cache folder the lock could go to.
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    ::setenv("XDG_CACHE_HOME", folder.file("not a folder").c_str(), 1);
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program(sound);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");

    EXPECT_EQ(program.start(), 1);

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("ロック"))) << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("終了します"))) << boxes.seen[0].text.toStdString();
    EXPECT_FALSE(program.mainWindow().isVisible());
    EXPECT_FALSE(program.saveForSessionEnd());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 "));
}

TEST(ProgramTest, TheKindChosenIsTheNextStartsToo) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    {
        Program first(sound);
        ASSERT_EQ(first.start(), 0);
        EXPECT_TRUE(child<QRadioButton>(first.mainWindow(), "kindRadio_0").isChecked()) << "キー at the first start";
        EXPECT_FALSE(std::filesystem::exists(folder.file("Options.conf"))) << "nothing chosen, nothing written";
        child<QRadioButton>(first.mainWindow(), "kindRadio_1").click();
        EXPECT_EQ(folder.read("Options.conf"), "kind=kana\n");
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 ")) << "Key.conf keeps its format";
    }
    Program second(sound);
    ASSERT_EQ(second.start(), 0);
    EXPECT_TRUE(child<QRadioButton>(second.mainWindow(), "kindRadio_1").isChecked());
    EXPECT_EQ(second.run().selectedKind(), QuestionKind::Kana);
    EXPECT_TRUE(boxes.seen.empty());
}

// A kind that cannot be read is キー, without a word; a file that could not be read is left as it is.
TEST(ProgramTest, AnOptionsFileThatCannotBeReadMeansKeys) {
    const Unreadable cases[] = {
        {"a folder",
         [](const WorkingFolder& folder) { std::filesystem::create_directory(folder.file("Options.conf")); }},
        {"an unknown kind", [](const WorkingFolder& folder) { folder.write("Options.conf", "kind=romaji\n"); }},
    };
    for (const Unreadable& unreadable : cases) {
        SCOPED_TRACE(unreadable.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        unreadable.prepare(folder);
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        EXPECT_TRUE(child<QRadioButton>(program.mainWindow(), "kindRadio_0").isChecked());
        EXPECT_EQ(program.run().selectedKind(), QuestionKind::Keys);
        EXPECT_TRUE(boxes.seen.empty());
        if (std::filesystem::is_regular_file(folder.file("Options.conf"))) {
            EXPECT_EQ(folder.read("Options.conf"), "kind=romaji\n");
        }

        child<QRadioButton>(program.mainWindow(), "kindRadio_1").click();
        EXPECT_EQ(program.run().selectedKind(), QuestionKind::Kana);
        EXPECT_TRUE(boxes.seen.empty());
        if (std::filesystem::is_directory(folder.file("Options.conf"))) continue;
        EXPECT_EQ(folder.read("Options.conf"), "kind=kana\n") << "a file that was read takes the choice";
    }
}

// ことば needs the word list: one message naming the file and why, ことば off, キー chosen, no run.
// The キー is for this start only: "Options.conf" keeps ことば until the learner chooses a kind.
TEST(ProgramTest, AWordListThatCannotBeUsedTurnsTheWordsOptionOff) {
    const struct {
        const char* what;
        const char* words;  // nullptr: no file
        QString said;
    } cases[] = {
        {"missing", nullptr, QStringLiteral("ことばの一覧「words.txt」を開けません（No such file or directory）。")},
        {"damaged", "がっこう\t学校\nasa\t朝\n", QStringLiteral("「words.txt」を読み込めません。ことばの一覧の2行目")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        if (c.words) folder.write("words.txt", c.words);
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        MainWindow& main = program.mainWindow();
        child<QRadioButton>(main, "kindRadio_2").click();

        child<QPushButton>(main, "StartButton").click();

        ASSERT_EQ(boxes.seen.size(), 1U);
        EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
        EXPECT_TRUE(boxes.seen[0].text.startsWith(c.said)) << boxes.seen[0].text.toStdString();
        EXPECT_TRUE(boxes.seen[0].text.endsWith(QStringLiteral("「ことば」は選べません。")))
            << boxes.seen[0].text.toStdString();
        EXPECT_FALSE(program.run().running());
        EXPECT_FALSE(child<QRadioButton>(main, "kindRadio_2").isEnabled());
        EXPECT_TRUE(child<QRadioButton>(main, "kindRadio_0").isChecked());
        EXPECT_EQ(program.run().selectedKind(), QuestionKind::Keys);
        EXPECT_EQ(folder.read("Options.conf"), "kind=words\n");
        EXPECT_TRUE(main.isVisible());

        // The program goes on: a キー run starts as ever.
        child<QPushButton>(main, "StartButton").click();
        EXPECT_TRUE(program.run().running());
        program.run().abort();
        EXPECT_FALSE(child<QRadioButton>(main, "kindRadio_2").isEnabled());
        EXPECT_EQ(folder.read("Options.conf"), "kind=words\n");

        // キー clicked, though shown chosen already, is the learner's choice.
        child<QRadioButton>(main, "kindRadio_0").click();
        EXPECT_EQ(folder.read("Options.conf"), "kind=keys\n");
    }
}

TEST(ProgramTest, LeftoversOfEarlierSavesAreRemovedAtStart) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    folder.write("Key.conf.tmp-" + std::to_string(getpid()) + "-0", "half a file");
    RecordingSound sound;
    Program program(sound);
    ASSERT_EQ(program.start(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Key.conf.tmp-" + std::to_string(getpid()) + "-0")));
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
    // Start, then the keyboard back at the window once the start message has closed.
    void startRun() {
        child<QPushButton>(main(), "StartButton").click();
        ASSERT_TRUE(program.run().running());
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::focusWidget() == &child<QWidget>(main(), "InBox"); }));
    }
    // Presses the key the keyboard picture shows as the one to press: the one in inverted colours.
    void pressShownKey() {
        for (const KeyIndex k : drillKeys) {
            auto& key = child<QLabel>(main(), QStringLiteral("Label1_%1").arg(k - 1));
            if (key.palette().color(QPalette::Window) == Qt::black) {
                testing::pressChar(charOfKey(k)[0]);
                return;
            }
        }
        ADD_FAILURE() << "no key shown";
    }
    RankingWindow& rankingWindow() { return program.rankingWindow(); }
    void clickRankingOk() { rankingWindow().findChild<QPushButton*>("OKButton", Qt::FindDirectChildrenOnly)->click(); }
    // The results of a finished run, as the engine asks for them: the statistics, whose OK
    // leads on to the ranking.
    void showResults() {
        program.statisticsWindow().showStatisticsAfterRun();
        child<QPushButton>(program.statisticsWindow(), "OKButton").click();
        ASSERT_TRUE(rankingWindow().isVisible());
    }

    WorkingFolder folder;
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program{sound};
};

// The word list is read when the first ことば run starts, not at start-up.
TEST_F(ProgramRunTest, AWordsRunAsksTheWordsOfTheListFromTheWorkingFolder) {
    folder.write("words.txt", "# written after the program started\nがっこう\t学校\nきって\t切手\n");
    child<QRadioButton>(main(), "modeRadio_0").click();
    child<QRadioButton>(main(), "kindRadio_2").click();
    startRun();
    ASSERT_EQ(child<QLabel>(main(), "MondaiLabel").text(), "がっこう");
    EXPECT_EQ(child<QLabel>(main(), "writtenLabel").text(), "学校");
    for (int press = 0; press < 6; ++press) pressShownKey();
    ASSERT_EQ(child<QLabel>(main(), "MondaiLabel").text(), "きって");
    for (int press = 0; press < 5; ++press) pressShownKey();

    EXPECT_FALSE(program.run().running());
    EXPECT_TRUE(sound.played.empty()) << "the keyboard picture showed every key to press";
    EXPECT_EQ(boxes.seen.back().text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(main().isVisible());
}

// A かな 実践 run ends like a 苦手克服 one: its statistics, naming the kind, then back to the main
// window, with no ranking and nothing written to "Key.conf".
TEST_F(ProgramRunTest, AKanaTimedRunShowsItsStatisticsAndEntersNoRanking) {
    child<QRadioButton>(main(), "kindRadio_1").click();
    child<QLineEdit>(main(), "MondaisuTextBox").setText(QStringLiteral("3"));
    startRun();
    for (int press = 0; press < 20 && program.run().running(); ++press) pressShownKey();

    ASSERT_FALSE(program.run().running());
    EXPECT_EQ(boxes.seen.back().text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(sound.played.empty()) << "no miss, and no record";
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 "));
    ASSERT_TRUE(program.statisticsWindow().isVisible());
    EXPECT_EQ(child<QLabel>(program.statisticsWindow(), "kindLabel").text(), "出題：かな");
    child<QPushButton>(program.statisticsWindow(), "OKButton").click();

    EXPECT_FALSE(program.statisticsWindow().isVisible());
    EXPECT_FALSE(program.rankingWindow().isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 "));
}

TEST_F(ProgramRunTest, ATimedRunLeadsThroughStatisticsAndRankingBackToTheMainWindow) {
    child<QPushButton>(main(), "StartButton").click();
    QTest::qWait(250);  // a few ticks of the run clock, so the time is a real one
    testing::pressChar(child<QLabel>(main(), "MondaiLabel").text().toStdString()[0]);

    // The time is in the file before any results window shows.
    const double time = program.run().totalTime();
    ASSERT_GT(time, 0.0);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", numberText(time) + " "}}, " 1 "));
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

    // The name is in the file at once; End writes it again with the count.
    Cp932Codec codec;
    const std::string named = testing::keyConf({{codec.encode("じろう"), numberText(time) + " "}}, " 1 ");
    EXPECT_EQ(folder.read("Key.conf"), named);
    child<QLineEdit>(main(), "MondaisuTextBox").setText(QStringLiteral("5"));
    const int exitCode = testing::execWith([this] { child<QPushButton>(main(), "EndButton").click(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{codec.encode("じろう"), numberText(time) + " "}}, " 5 "));
}

// After OK the place shows the name as the file keeps it, and the file gives it back so.
TEST_F(ProgramRunTest, ANameIsShownAsItIsStored) {
    struct Case {
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("😀じろう"), QStringLiteral("?じろう")},
        {QStringLiteral("山田\r\n花子"), QStringLiteral("山田  花子")},
        {QStringLiteral("  \"先頭\""), QStringLiteral("  ＂先頭＂")},
    };
    double time = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        time /= 2;                      // each a new best time, at place 0
        finishTimedRun(program, time);  // at place 0
        showResults();
        child<QLineEdit>(rankingWindow(), "newNameText").setText(c.typed);
        clickRankingOk();
        EXPECT_EQ(child<QLabel>(rankingWindow(), "nameLabel_0").text(), c.shown);

        Ranking reread;
        Cp932Codec codec;
        PosixFileAccess files;
        ASSERT_TRUE((SettingsFile("Key.conf", codec, files).load(reread)).ok());
        EXPECT_EQ(QString::fromStdString(reread.places()[0].name), c.shown);
    }
}

TEST_F(ProgramRunTest, ARecordIsSavedTheMomentItExistsAndOnlyThen) {
    child<QLineEdit>(main(), "MondaisuTextBox").setText(QStringLiteral("7"));
    finishTimedRun(program, 12.5);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", " 12.5 "}}, " 7 "));

    // A time that takes no place changes nothing, and the file is not written.
    for (int i = 0; i < 9; ++i) finishTimedRun(program, 20 + i);
    std::filesystem::remove(folder.file("Key.conf"));
    finishTimedRun(program, 99);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Key.conf")));
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ProgramRunTest, ANameTypedButNotConfirmedIsSavedWhenTheSessionEnds) {
    finishTimedRun(program, 3.5);
    showResults();
    child<QLineEdit>(rankingWindow(), "newNameText").setText(QStringLiteral("途中\t"));

    EXPECT_TRUE(program.saveForSessionEnd());

    Cp932Codec codec;
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{codec.encode("途中 "), " 3.5 "}}, " 1 "));
}

// Only a finished timed run offers its time to the ranking.
TEST_F(ProgramRunTest, OnlyAFinishedTimedRunEntersTheRanking) {
    const RunClosing others[] = {
        {PracticeMode::Timed, false, 2.5, 3},                      // aborted
        {PracticeMode::Sequential, true, 0, 39},                   // no time
        {PracticeMode::WeakKeys, true, 2.5, 30},                   // never ranked
        {PracticeMode::Timed, true, 0, 1},                         // a time of 0 takes no place
        {PracticeMode::Timed, true, 2.5, 3, QuestionKind::Kana},   // kana are not ranked
        {PracticeMode::Timed, true, 2.5, 3, QuestionKind::Words},  // nor words
    };
    for (const RunClosing& closing : others) program.runLog().runEnded(closing);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 ")) << "nothing was written";
    EXPECT_EQ(rankingWindow().typedName(), "");

    program.runLog().runEnded(RunClosing{PracticeMode::Timed, true, 2.5, 3});
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", " 2.5 "}}, " 1 "));
}

// A name goes to a record only from the name box opened for it after its run: not from the
// box of an earlier run while the statistics still show, nor after a reset took the record.
TEST_F(ProgramRunTest, ARecordTakesOnlyTheNameTypedInTheBoxOpenedForIt) {
    finishTimedRun(program, 3.5);
    showResults();
    child<QLineEdit>(rankingWindow(), "newNameText").setText(QStringLiteral("前回"));
    clickRankingOk();
    ASSERT_EQ(program.rankingWindow().typedName(), "前回");

    finishTimedRun(program, 2.5);  // the statistics show; the box still holds the last name
    EXPECT_TRUE(program.saveForSessionEnd());
    Cp932Codec codec;
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", " 2.5 "}, {codec.encode("前回"), " 3.5 "}}, " 1 "));

    program.rankingWindow().showRankingFromCommand();  // no box: its OK names nothing
    clickRankingOk();
    EXPECT_EQ(child<QLabel>(rankingWindow(), "nameLabel_0").text(), "");

    showResults();
    child<QLineEdit>(rankingWindow(), "newNameText").setText(QStringLiteral("消える"));
    rankingWindow().findChild<QPushButton*>("resetButton")->click();
    rankingWindow().findChild<QWidget*>("Form4")->findChild<QPushButton*>("OKButton")->click();
    EXPECT_TRUE(program.saveForSessionEnd());
    clickRankingOk();
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 ")) << "the reset took the record awaiting its name";
    EXPECT_TRUE(main().isVisible());
}

TEST_F(ProgramRunTest, AResetIsSavedAtOnce) {
    finishTimedRun(program, 3.5);
    program.rankingWindow().showRankingFromCommand();
    auto& reset = child<QPushButton>(rankingWindow(), "resetButton");
    reset.click();
    auto* question = rankingWindow().findChild<QWidget*>("Form4");
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>("OKButton")->click();

    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 "));
    EXPECT_EQ(child<QLabel>(rankingWindow(), "timeLabel_0").text(), "");
}

// The state folder where rescue files go, set for the program built after it and put back after.
class StateHome {
public:
    explicit StateHome(const std::filesystem::path& folder) {
        if (const char* before = std::getenv("XDG_STATE_HOME")) before_ = before;
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~StateHome() {
        if (before_) {
            setenv("XDG_STATE_HOME", before_->c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    std::optional<std::string> before_;
};

// End when "Key.conf" refuses the records: they go to a rescue file, one message says what was
// kept where and what was not (the history's runs too), and the program ends all the same,
// with 1 only when the records could be kept nowhere.
TEST(ProgramEndTest, EndWithAKeyConfThatRefusesTheRecordsKeepsWhatItCanAndEnds) {
    const struct {
        const char* what;
        bool historyRefuses;  // a folder in the place of "History.db"
        bool rescueWritable;  // else a file stands where the state folder should be
        int exitCode;
    } cases[] = {
        {"rescued", false, true, 0},
        {"rescued, the run lost", true, true, 0},
        {"kept nowhere", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        if (c.historyRefuses) std::filesystem::create_directory(folder.file("History.db"));
        if (!c.rescueWritable) folder.write("state", "a file, not a folder");
        const StateHome state(folder.file("state"));
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        program.runLog().runBegan(RunOpening{PracticeMode::Timed, 1, 0});
        program.runLog().pressJudged(JudgedPress{1, 1, charOfKey(1), true, 4.5, 4.5});
        program.runLog().runEnded(RunClosing{PracticeMode::Timed, true, 4.5, 1});
        ASSERT_TRUE(QTest::qWaitFor([&program] { return program.history().opened(); }));
        std::filesystem::remove(folder.file("Key.conf"));
        std::filesystem::create_directory(folder.file("Key.conf"));  // cannot be replaced by a file
        const std::size_t before = boxes.seen.size();

        EXPECT_EQ(testing::execWith([&program] { child<QPushButton>(program.mainWindow(), "EndButton").click(); }),
                  c.exitCode);

        ASSERT_EQ(boxes.seen.size(), before + 1);
        const std::string said = boxes.seen.back().text.toStdString();
        EXPECT_NE(said.find("Key.conf"), std::string::npos) << said;
        EXPECT_TRUE(std::filesystem::is_directory(folder.file("Key.conf")));
        const std::filesystem::path rescued = folder.file("state") / "yubimaru";
        if (c.rescueWritable) {
            ASSERT_TRUE(std::filesystem::is_directory(rescued));
            const auto file = std::filesystem::directory_iterator(rescued)->path();
            EXPECT_NE(said.find(file.string()), std::string::npos) << said;
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      testing::keyConf({{"", " 4.5 "}}, " 1 "));
        } else {
            EXPECT_EQ(said.find("に残しました"), std::string::npos) << said;
        }
        EXPECT_EQ(said.find("1回分") != std::string::npos, c.historyRefuses) << said;
    }
}

// A save that fails as a run ends is told once the engine's call has returned: the main window
// shows the run as over (its Start button is back) when the box opens, and the box comes
// before the run's end message.
TEST_F(ProgramRunTest, ASaveFailingAtARunsEndIsToldAfterTheEngineReturned) {
    std::filesystem::remove(folder.file("Key.conf"));
    std::filesystem::create_directory(folder.file("Key.conf"));  // cannot be replaced by a file
    std::vector<bool> runShownOver;
    boxes.onSeen = [this, &runShownOver](const QMessageBox&) {
        runShownOver.push_back(child<QPushButton>(main(), "StartButton").isEnabled());
    };
    child<QPushButton>(main(), "StartButton").click();
    QTest::qWait(250);  // a time that takes a place
    testing::pressChar(child<QLabel>(main(), "MondaiLabel").text().toStdString()[0]);

    ASSERT_EQ(boxes.seen.size(), 3U);
    EXPECT_TRUE(boxes.seen[1].text.contains(QStringLiteral("Key.conf"))) << boxes.seen[1].text.toStdString();
    EXPECT_TRUE(runShownOver[1]) << "the box opened inside the engine's call";
    EXPECT_EQ(boxes.seen[2].text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(program.statisticsWindow().isVisible());
}

TEST_F(ProgramRunTest, TheMainWindowStandsInsideTheScreen) {
    const QRect area = main().screen()->availableGeometry();
    const QRect frame = main().frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height()
                                      << " holds not " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

// The count goes to "Key.conf" in ASCII digits, as older versions read it, full-width ones too.
TEST_F(ProgramRunTest, TheEndOfTheDesktopSessionSavesTheRankingAndTheCount) {
    for (const auto& [typed, kept] : {std::pair{"40", " 40 "}, std::pair{"２０", " 20 "}}) {
        child<QLineEdit>(main(), "MondaisuTextBox").setText(QString::fromUtf8(typed));
        EXPECT_TRUE(program.saveForSessionEnd());
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, kept)) << typed;
        EXPECT_TRUE(main().isVisible()) << "only the End command ends the program";
    }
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

int main(int argc, char** argv) { return yubimaru::testing::runProgramTests(argc, argv); }
