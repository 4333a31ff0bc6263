// The ranking's road (RankingFlow) and the saves at exit (ExitSaves), driven by the real run
// engine with a clock the test moves: runs are played through PracticeRun, whose log reaches the
// flow as it does in the program, into the real main and ranking windows (offscreen) and real
// "Key.conf" and "History.db" files in a private folder.

#include "app/ranking_flow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/exit_saves.h"
#include "app/lazy_window.h"
#include "app/run_log_fan.h"
#include "history/history_keeper.h"
#include "history/sqlite_database.h"
#include "keyconf/key_conf_keeper.h"
#include "keyconf/settings_file.h"
#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"
#include "platform/time_of_day.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"
#include "support/sound_fakes.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

using testing::child;

// The parts as the program puts them together, in a folder of their own whose "Key.conf"
// holds an empty ranking and the count 1. A finished run's results lead straight on, as OK in
// the statistics window would.
struct Rig {
    Rig() {
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        if (!keeper.load().ok()) throw std::runtime_error("Key.conf not read");
        mainWindow.startUp();
        mainWindow.showCount(1);
        mainWindow.show();
        QObject::connect(&mainWindow, &MainWindow::resultsReady, &mainWindow,
                         [this] { flow.continueAfterResults(run.state().mode, run.state().kind); });
    }

    // Plays one run through the engine: each question answered as asked (as the guide spells a
    // かな or ことば one), `secondsEach` of the clock before each press. With `abortAfter`, the
    // run is aborted after that many presses.
    void play(PracticeMode mode, QuestionKind kind, double secondsEach, std::optional<int> abortAfter = {}) {
        run.setMode(mode);
        run.setKind(kind);
        run.start(mainWindow.countText());
        for (int presses = 0; run.running(); ++presses) {
            if (abortAfter && presses == *abortAfter) {
                run.abort();
                return;
            }
            clock.advance(secondsEach);
            run.refreshClocks();
            const KeyIndex key = run.state().currentKey;
            run.keystroke(Keystroke{key, charOfKey(key)});
        }
    }
    // A finished 実践 run of one key that takes `seconds`.
    void playTimed(double seconds) { play(PracticeMode::Timed, QuestionKind::Keys, seconds); }

    RankingWindow& ranking() { return rankingWindow.get(); }
    void clickRankingOk() { ranking().findChild<QPushButton*>("OKButton", Qt::FindDirectChildrenOnly)->click(); }
    void clickReset() {
        child<QPushButton>(ranking(), "resetButton").click();
        ranking().findChild<QWidget*>("Form4")->findChild<QPushButton*>("OKButton")->click();
    }
    std::string keyConf() const { return folder.read("Key.conf"); }

    testing::WorkingFolder folder;
    testing::MessageBoxHand boxes;
    Cp932Codec codec;
    PosixFileAccess files;
    KeyConfKeeper keeper{"Key.conf", codec, files, folder.file("rescue")};
    testing::RecordingSound sound;
    MainWindow mainWindow;
    LazyWindow<RankingWindow> rankingWindow{[this] {
        auto window = std::make_unique<RankingWindow>(keeper.ranking(), sound);
        flow.connect(*window);
        return window;
    }};
    RankingFlow flow{keeper, mainWindow, rankingWindow};
    std::vector<std::string> historySaid;
    HistoryKeeper history{"History.db", files, wallTimeNow,
                          [this](const std::string& message) { historySaid.push_back(message); }};
    RunLogFan log{history, [this](double seconds) { flow.recordTime(seconds); }};
    KeyStats stats;
    testing::ScriptedRandom random{{}};
    testing::ScriptedClock clock;
    PracticeRun run{mainWindow, log, stats, random, sound, clock, history};
    ExitSaves exitSaves{keeper, history, run, mainWindow, flow};
};

// Only a finished 実践 run of keys enters the ranking: its time is in "Key.conf" before the run's
// end message shows, and its results lead on to the ranking window, with a name box when the
// time took a place. Every other run writes nothing, and its results lead back to the main window.
TEST(RankingFlowTest, OnlyAFinishedTimedRunOfKeysEntersTheRanking) {
    const struct {
        const char* what;
        PracticeMode mode;
        QuestionKind kind;
        double secondsEach;
        std::optional<int> abortAfter;
        bool toRanking;  // the results lead on to the ranking window
        bool kept;       // the time took a place
    } cases[] = {
        {"実践 of keys", PracticeMode::Timed, QuestionKind::Keys, 2.5, {}, true, true},
        {"a time of 0 takes no place", PracticeMode::Timed, QuestionKind::Keys, 0, {}, true, false},
        {"aborted", PracticeMode::Timed, QuestionKind::Keys, 2.5, 0, false, false},
        {"sequential, no time", PracticeMode::Sequential, QuestionKind::Keys, 0.5, {}, false, false},
        {"苦手克服, never ranked", PracticeMode::WeakKeys, QuestionKind::Keys, 2.5, {}, false, false},
        {"かな", PracticeMode::Timed, QuestionKind::Kana, 2.5, {}, false, false},
        {"ことば", PracticeMode::Timed, QuestionKind::Words, 2.5, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.run.setWords({{"ねこ", "猫"}});
        std::vector<std::string> keyConfAtEndMessage;
        rig.boxes.onSeen = [&](const QMessageBox& box) {
            if (box.text().contains(QStringLiteral("練習が終わりました"))) keyConfAtEndMessage.push_back(rig.keyConf());
        };

        rig.play(c.mode, c.kind, c.secondsEach, c.abortAfter);

        std::vector<std::pair<std::string, std::string>> places;
        if (c.kept) places.emplace_back("", " 2.5 ");
        const std::string expected = testing::keyConf(places, " 1 ");
        EXPECT_EQ(rig.keyConf(), expected);
        if (!c.abortAfter) {
            EXPECT_EQ(keyConfAtEndMessage, std::vector<std::string>{expected});
        }
        RankingWindow* ranking = rig.rankingWindow.built();
        ASSERT_EQ(ranking && ranking->isVisible(), c.toRanking);
        EXPECT_EQ(rig.mainWindow.isVisible(), !c.toRanking);
        if (c.toRanking) {
            EXPECT_EQ(child<QLineEdit>(*ranking, "newNameText").isVisible(), c.kept) << "a record's name box";
        }
        EXPECT_EQ(rig.sound.played.size(), c.kept ? 1U : 0U) << "the new record's sound";
        EXPECT_TRUE(rig.historySaid.empty());
    }
}

TEST(RankingFlowTest, ARecordIsSavedTheMomentItExistsAndOnlyThen) {
    Rig rig;
    child<QLineEdit>(rig.mainWindow, "MondaisuTextBox").setText(QStringLiteral("7"));
    rig.play(PracticeMode::Timed, QuestionKind::Keys, 2.5);  // seven questions
    EXPECT_EQ(rig.keyConf(), testing::keyConf({{"", " 17.5 "}}, " 7 "));

    // A time that takes no place changes nothing, and the file is not written.
    child<QLineEdit>(rig.mainWindow, "MondaisuTextBox").setText(QStringLiteral("1"));
    for (int i = 0; i < 9; ++i) rig.playTimed(20 + i);
    std::filesystem::remove(rig.folder.file("Key.conf"));
    rig.playTimed(99);
    EXPECT_FALSE(std::filesystem::exists(rig.folder.file("Key.conf")));
    for (const std::string& text : rig.boxes.texts()) EXPECT_EQ(text.find("Key.conf"), std::string::npos) << text;
}

// After OK the place shows the name as the file keeps it, and the file gives it back so.
TEST(RankingFlowTest, ANameIsShownAsItIsStored) {
    struct Case {
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("😀じろう"), QStringLiteral("?じろう")},
        {QStringLiteral("山田\r\n花子"), QStringLiteral("山田  花子")},
        {QStringLiteral("  \"先頭\""), QStringLiteral("  ＂先頭＂")},
    };
    Rig rig;
    double time = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        time /= 2;  // each a new best time, at place 0
        rig.playTimed(time);
        ASSERT_TRUE(rig.ranking().isVisible());
        child<QLineEdit>(rig.ranking(), "newNameText").setText(c.typed);
        rig.clickRankingOk();
        EXPECT_EQ(child<QLabel>(rig.ranking(), "nameLabel_0").text(), c.shown);

        Ranking reread;
        ASSERT_TRUE(SettingsFile("Key.conf", rig.codec, rig.files).load(reread).ok());
        EXPECT_EQ(QString::fromStdString(reread.places()[0].name), c.shown);
    }
}

// A name goes to a record only from the name box opened for it after its run: not from the
// box of an earlier run while the next run's results still show, nor after a reset took the
// record. What the box holds is kept as the session ends.
TEST(RankingFlowTest, ARecordTakesOnlyTheNameTypedInTheBoxOpenedForIt) {
    Rig rig;
    QObject::disconnect(&rig.mainWindow, &MainWindow::resultsReady, nullptr, nullptr);
    const auto showResults = [&rig] { rig.flow.continueAfterResults(PracticeMode::Timed, QuestionKind::Keys); };
    rig.playTimed(3.5);
    showResults();
    child<QLineEdit>(rig.ranking(), "newNameText").setText(QStringLiteral("前回"));
    rig.clickRankingOk();
    ASSERT_EQ(rig.ranking().typedName(), "前回");

    rig.playTimed(2.5);  // its results show; the box still holds the last name
    EXPECT_TRUE(rig.exitSaves.saveForSessionEnd());
    EXPECT_EQ(rig.keyConf(), testing::keyConf({{"", " 2.5 "}, {rig.codec.encode("前回"), " 3.5 "}}, " 1 "));

    rig.ranking().showRankingFromCommand();  // no box: its OK names nothing
    rig.clickRankingOk();
    EXPECT_EQ(child<QLabel>(rig.ranking(), "nameLabel_0").text(), "");

    showResults();
    child<QLineEdit>(rig.ranking(), "newNameText").setText(QStringLiteral("消える"));
    rig.clickReset();
    EXPECT_TRUE(rig.exitSaves.saveForSessionEnd());
    rig.clickRankingOk();
    EXPECT_EQ(rig.keyConf(), testing::keyConf({}, " 1 ")) << "the reset took the record awaiting its name";
}

TEST(RankingFlowTest, ANameTypedButNotConfirmedIsSavedWhenTheSessionEnds) {
    Rig rig;
    rig.playTimed(3.5);
    child<QLineEdit>(rig.ranking(), "newNameText").setText(QStringLiteral("途中\t"));

    EXPECT_TRUE(rig.exitSaves.saveForSessionEnd());

    EXPECT_EQ(rig.keyConf(), testing::keyConf({{rig.codec.encode("途中 "), " 3.5 "}}, " 1 "));
}

TEST(RankingFlowTest, AResetIsSavedAtOnce) {
    Rig rig;
    rig.playTimed(3.5);
    rig.ranking().showRankingFromCommand();

    rig.clickReset();

    EXPECT_EQ(rig.keyConf(), testing::keyConf({}, " 1 "));
    EXPECT_EQ(child<QLabel>(rig.ranking(), "timeLabel_0").text(), "");
}

// Another copy of the program saved a better time meanwhile: the name goes to this copy's
// record, both are kept, the open ranking window shows the merged places, and a message says so.
TEST(RankingFlowTest, ANameIsSavedWithWhatAnotherCopySavedAndTheMergedPlacesShow) {
    Rig rig;
    rig.playTimed(3.5);
    ASSERT_TRUE(rig.ranking().isVisible());
    const std::string other = rig.codec.encode("他");
    rig.folder.write("Key.conf", testing::keyConf({{other, " 1 "}, {"", " 3.5 "}}, " 1 "));
    child<QLineEdit>(rig.ranking(), "newNameText").setText(QStringLiteral("私"));

    rig.clickRankingOk();

    EXPECT_EQ(rig.keyConf(), testing::keyConf({{other, " 1 "}, {rig.codec.encode("私"), " 3.5 "}}, " 1 "));
    // The places as shown after a run: each name after a space.
    EXPECT_EQ(child<QLabel>(rig.ranking(), "nameLabel_0").text(), QStringLiteral(" 他"));
    EXPECT_EQ(child<QLabel>(rig.ranking(), "nameLabel_1").text(), QStringLiteral(" 私"));
    ASSERT_EQ(rig.boxes.seen.size(), 3U) << "the start and end messages, and the merge's";
    EXPECT_EQ(rig.boxes.seen[2].text,
              QStringLiteral("「Key.conf」がほかで書き換えられていたので、両方の記録を合わせて保存しました。"));
}

// How many runs "History.db" keeps that were aborted; -1 when it cannot be read.
std::int64_t abortedRuns(const std::filesystem::path& file) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (!std::holds_alternative<SqliteDatabase>(opened)) return -1;
    auto count = std::get<SqliteDatabase>(opened).queryInteger("SELECT count(*) FROM runs WHERE finished = 0");
    return std::holds_alternative<std::int64_t>(count) ? std::get<std::int64_t>(count) : -1;
}

// Each way the program ends saves the count and the name typed so far, "Key.conf" first; a run
// still going is kept in the history as aborted. When "Key.conf" refuses the records, all but
// the session's end put them in a rescue file; only End says so in a box, and its exit code is 0
// once they are kept somewhere, where a stop's is 1 unless "Key.conf" took them.
TEST(ExitSavesTest, EachEndSavesTheRecordsAndTheRunGoing) {
    enum class End { SessionEnd, StopSignal, DisplayLost, EndCommand };
    const struct {
        const char* what;
        End end;
        bool keyConfRefuses;
        bool rescued;
        int exitCode;  // -1: the event loop is not ended
    } cases[] = {
        {"session end", End::SessionEnd, false, false, -1},
        {"stop signal", End::StopSignal, false, false, 0},
        {"lost display", End::DisplayLost, false, false, -1},
        {"End", End::EndCommand, false, false, 0},
        {"session end, refused", End::SessionEnd, true, false, -1},
        {"stop signal, refused", End::StopSignal, true, true, 1},
        {"lost display, refused", End::DisplayLost, true, true, -1},
        {"End, refused", End::EndCommand, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.playTimed(3.5);
        child<QLineEdit>(rig.ranking(), "newNameText").setText(QStringLiteral("途中"));
        child<QLineEdit>(rig.mainWindow, "MondaisuTextBox").setText(QStringLiteral("4"));
        if (c.end != End::EndCommand) {  // End is 中断 while a run goes
            rig.run.setMode(PracticeMode::Sequential);
            rig.run.start("4");
            rig.run.keystroke(Keystroke{rig.run.state().currentKey, charOfKey(rig.run.state().currentKey)});
        }
        if (c.keyConfRefuses) {
            std::filesystem::remove(rig.folder.file("Key.conf"));
            std::filesystem::create_directory(rig.folder.file("Key.conf"));  // cannot be replaced by a file
        }
        const std::size_t boxesBefore = rig.boxes.seen.size();

        int exitCode = -1;
        switch (c.end) {
        case End::SessionEnd: EXPECT_EQ(rig.exitSaves.saveForSessionEnd(), !c.keyConfRefuses); break;
        case End::StopSignal: exitCode = testing::execWith([&rig] { rig.exitSaves.stop(); }); break;
        case End::DisplayLost: rig.exitSaves.displayLost(); break;
        case End::EndCommand: exitCode = testing::execWith([&rig] { rig.exitSaves.end(); }); break;
        }

        EXPECT_EQ(exitCode, c.exitCode);
        const std::string kept = testing::keyConf({{rig.codec.encode("途中"), " 3.5 "}}, " 4 ");
        if (!c.keyConfRefuses) {
            EXPECT_EQ(rig.keyConf(), kept);
        }
        const std::filesystem::path rescue = rig.folder.file("rescue");
        ASSERT_EQ(std::filesystem::exists(rescue), c.rescued);
        if (c.rescued) {
            const auto file = std::filesystem::directory_iterator(rescue)->path();
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kept);
        }
        const bool boxed = c.end == End::EndCommand && c.keyConfRefuses;
        EXPECT_EQ(rig.boxes.seen.size(), boxesBefore + (boxed ? 1 : 0));
        EXPECT_FALSE(rig.run.running());
        EXPECT_EQ(abortedRuns(rig.folder.file("History.db")), c.end == End::EndCommand ? 0 : 1);
    }
}

// A stop while "Key.conf" was never read (its start-up message shows) ends with 1 and writes
// nothing; neither does the session's end.
TEST(ExitSavesTest, NothingIsWrittenWhenKeyConfWasNeverRead) {
    testing::WorkingFolder folder;
    folder.write("Key.conf", "not a ranking");
    Cp932Codec codec;
    PosixFileAccess files;
    KeyConfKeeper keeper{"Key.conf", codec, files, folder.file("rescue")};
    ASSERT_FALSE(keeper.load().ok());
    testing::RecordingSound sound;
    MainWindow mainWindow;
    LazyWindow<RankingWindow> rankingWindow{[&] { return std::make_unique<RankingWindow>(keeper.ranking(), sound); }};
    RankingFlow flow{keeper, mainWindow, rankingWindow};
    HistoryKeeper history{"History.db", files, wallTimeNow, [](const std::string&) {}};
    KeyStats stats;
    testing::ScriptedRandom random{{}};
    testing::ScriptedClock clock;
    PracticeRun run{mainWindow, history, stats, random, sound, clock, history};
    ExitSaves exitSaves{keeper, history, run, mainWindow, flow};

    EXPECT_FALSE(exitSaves.saveForSessionEnd());
    EXPECT_EQ(testing::execWith([&exitSaves] { exitSaves.stop(); }), 1);
    exitSaves.displayLost();

    EXPECT_EQ(folder.read("Key.conf"), "not a ranking");
    EXPECT_FALSE(std::filesystem::exists(folder.file("rescue")));
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
