// The program and "History.db" on the offscreen platform, with real files in a private folder:
// every run typed in the real main window reaches the file with every press, a damaged file is
// set aside with one message and the drill goes on, a file that takes nothing loses its runs
// with a word at End, and the records window opens from the statistics window over the history.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_windows.h"
#include "history/sqlite_database.h"
#include "history/version1_history.h"
#include "platform/time_of_day.h"
#include "support/sound_fakes.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"
#include "ui/x_key_presses.h"

namespace yubimaru {
namespace {

using testing::child;
using testing::mainWindow;
using testing::MessageBoxHand;
using testing::RecordingSound;
using testing::WorkingFolder;

// One press as typed and as the file keeps it: the asked key's character, what was typed.
struct Press {
    std::string asked;
    std::string typed;
    bool operator==(const Press&) const = default;
};

// A field as the export writes it: quoted, with quotes doubled, when it holds a comma, a quote
// or a line end (the asked key is drawn at random and may be ",").
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

struct StoredRun {
    PracticeMode mode = PracticeMode::Timed;
    bool finished = false;
    int questionCount = 0;
    std::vector<Press> presses;
};

PracticeMode modeOfCode(std::int64_t code) {
    if (code == 0) return PracticeMode::Sequential;
    return code == 2 ? PracticeMode::WeakKeys : PracticeMode::Timed;
}

// The runs in the file, oldest first, read with SQLite alone.
std::vector<StoredRun> storedRuns(const std::filesystem::path& file) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (!std::holds_alternative<SqliteDatabase>(opened)) {
        ADD_FAILURE() << "cannot open " << file << ": " << std::get<SqlFailure>(opened).text;
        return {};
    }
    auto& db = std::get<SqliteDatabase>(opened);
    auto runs =
        std::get<SqliteStatement>(db.prepare("SELECT id, mode, finished, question_count FROM runs ORDER BY id"));
    std::vector<StoredRun> stored;
    while (std::get<bool>(runs.step())) {
        StoredRun run{modeOfCode(runs.integer(1)), runs.integer(2) != 0, static_cast<int>(runs.integer(3)), {}};
        auto presses =
            std::get<SqliteStatement>(db.prepare("SELECT asked, typed FROM presses WHERE run_id = ? ORDER BY seq"));
        presses.bind(1, runs.integer(0));
        while (std::get<bool>(presses.step())) {
            run.presses.push_back({charOfKey(static_cast<KeyIndex>(presses.integer(0))), presses.text(1)});
        }
        stored.push_back(std::move(run));
    }
    return stored;
}

std::int64_t integerOf(const std::filesystem::path& file, const std::string& query) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (!std::holds_alternative<SqliteDatabase>(opened)) return -1;
    auto value = std::get<SqliteDatabase>(opened).queryInteger(query);
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : -1;
}

// The presses of the file's newest run.
std::vector<Press> newestRunsPresses(const std::filesystem::path& file) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    auto presses = std::get<SqliteStatement>(
        db.prepare("SELECT asked, typed FROM presses WHERE run_id = (SELECT max(id) FROM runs) ORDER BY seq"));
    std::vector<Press> found;
    while (std::get<bool>(presses.step())) {
        found.push_back({charOfKey(static_cast<KeyIndex>(presses.integer(0))), presses.text(1)});
    }
    return found;
}

class ProgramHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { folder.write("Key.conf", testing::keyConf({}, " 3 ")); }

    void startProgram() {
        ASSERT_EQ(program.start(), 0);
        mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    }

    std::string asked() { return child<QLabel>(mainWindow(), "MondaiLabel").text().toStdString(); }

    // Starts a run of `mode` with the count box's text.
    void startRun(const char* option, const QString& count) {
        child<QRadioButton>(mainWindow(), QString::fromLatin1(option)).click();
        child<QLineEdit>(mainWindow(), "MondaisuTextBox").setText(count);
        child<QPushButton>(mainWindow(), "StartButton").click();
        ASSERT_TRUE(testing::runGoing());
        // The keyboard comes back to the window once the start message has closed.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    }

    // Types into the run in progress: `misses` wrong keys on its first question, then hits,
    // until the run ends or `hits` keys were hit. Returns the presses as typed.
    std::vector<Press> type(int hits = 1000, int misses = 1) {
        std::vector<Press> typed;
        const std::string first = asked();
        const char wrong = first == "Q" ? 'W' : 'Q';
        for (int i = 0; i < misses; ++i) {
            typed.push_back({first, std::string(1, wrong)});
            testing::pressChar(wrong);
        }
        for (int i = 0; i < hits && testing::runGoing(); ++i) {
            const std::string key = asked();
            typed.push_back({key, key});
            testing::pressChar(key[0]);
        }
        return typed;
    }

    void clickStatisticsOk() { child<QPushButton>(testing::statisticsWindow(), "OKButton").click(); }

    WorkingFolder folder;
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program{sound};
};

TEST_F(ProgramHistoryTest, EveryRunReachesTheFileWithEveryPressBeforeItsResultsShow) {
    startProgram();
    EXPECT_FALSE(std::filesystem::exists(folder.file("History.db"))) << "opened before the first paint";
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opened(); }));
    EXPECT_TRUE(std::filesystem::exists(folder.file("History.db")));

    std::vector<StoredRun> expected;

    startRun("modeRadio_0", QStringLiteral("3"));
    expected.push_back({PracticeMode::Sequential, true, keyCount, type()});
    EXPECT_EQ(expected.back().presses.size(), 40U);

    startRun("modeRadio_1", QStringLiteral("3"));
    expected.push_back({PracticeMode::Timed, true, 3, type()});
    ASSERT_TRUE(testing::statisticsWindow().isVisible());
    EXPECT_EQ(storedRuns(folder.file("History.db")).size(), 2U) << "kept before the results show";
    clickStatisticsOk();
    ASSERT_TRUE(testing::rankingWindow().isVisible());
    child<QPushButton>(testing::rankingWindow(), "OKButton").click();
    ASSERT_TRUE(mainWindow().isVisible());
    const std::string keyConfAfterTimed = folder.read("Key.conf");

    startRun("modeRadio_2", QStringLiteral("4"));
    expected.push_back({PracticeMode::WeakKeys, true, 4, type()});
    ASSERT_TRUE(testing::statisticsWindow().isVisible());
    clickStatisticsOk();
    EXPECT_TRUE(mainWindow().isVisible()) << "a weak-key run's results lead back to the main window";
    EXPECT_FALSE(testing::rankingWindow().isVisible());
    EXPECT_EQ(folder.read("Key.conf"), keyConfAfterTimed) << "its time never enters the ranking";

    startRun("modeRadio_1", QStringLiteral("5"));
    expected.push_back({PracticeMode::Timed, false, 5, type(2)});
    child<QPushButton>(mainWindow(), "EndButton").click();  // 中断
    EXPECT_FALSE(testing::runGoing());

    const std::vector<StoredRun> stored = storedRuns(folder.file("History.db"));
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].mode, expected[i].mode);
        EXPECT_EQ(stored[i].finished, expected[i].finished);
        EXPECT_EQ(stored[i].questionCount, expected[i].questionCount);
        EXPECT_EQ(stored[i].presses, expected[i].presses);
    }
    for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("記録ファイル"), std::string::npos) << text;
}

TEST_F(ProgramHistoryTest, AStopSignalDuringARunKeepsItAsAborted) {
    startProgram();
    startRun("modeRadio_1", QStringLiteral("30"));
    const std::vector<Press> typed = type(3);

    EXPECT_EQ(testing::execWith([] { std::raise(SIGTERM); }), 0);

    const std::vector<StoredRun> stored = storedRuns(folder.file("History.db"));
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_FALSE(stored[0].finished);
    EXPECT_EQ(stored[0].presses, typed);
    EXPECT_FALSE(testing::runGoing());
}

// The weights of a weak-key run come from this start's runs as well as the file's: of keys
// all pressed, the one missed again and again is the heaviest.
TEST_F(ProgramHistoryTest, AKeyMissedInThisStartWeighsMost) {
    startProgram();
    startRun("modeRadio_0", QStringLiteral("1"));
    const std::vector<Press> typed = type(keyCount, 6);
    ASSERT_FALSE(testing::runGoing());

    const KeyWeights weights = program.history().currentWeights();
    const KeyIndex k = keyOfChar(typed[0].asked);
    for (KeyIndex other = 1; other <= keyCount; ++other) {
        if (other != k) {
            EXPECT_LT(weights[other], weights[k]) << charOfKey(other);
        }
    }
}

TEST_F(ProgramHistoryTest, ADamagedFileIsSetAsideWithOneMessageAndTheDrillGoesOn) {
    const std::string garbage = "this is not a database, only some bytes\x01\x02\xff";
    folder.write("History.db", garbage);
    startProgram();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opened(); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.seen.empty(); }));

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file(""))) {
        if (entry.path().filename().string().starts_with("History.db.damaged-")) setAside.push_back(entry.path());
    }
    ASSERT_EQ(setAside.size(), 1U);
    EXPECT_TRUE(boxes.seen[0].text.contains(QString::fromStdString(setAside[0].filename().string())))
        << boxes.seen[0].text.toStdString();
    EXPECT_EQ(folder.read(setAside[0].filename().string()), garbage);

    startRun("modeRadio_1", QStringLiteral("2"));
    const std::vector<Press> typed = type();
    clickStatisticsOk();
    const std::vector<StoredRun> stored = storedRuns(folder.file("History.db"));
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].presses, typed);
    for (std::size_t i = 1; i < boxes.seen.size(); ++i) {
        EXPECT_FALSE(boxes.seen[i].text.contains(QStringLiteral("History.db"))) << boxes.seen[i].text.toStdString();
    }
    EXPECT_EQ(program.history().problem(), boxes.seen[0].text.toStdString());
}

// A run begun before the file's opening after the first paint opens it itself and is kept.
TEST_F(ProgramHistoryTest, ARunBegunBeforeTheHistoryOpenedIsKept) {
    startProgram();
    ASSERT_FALSE(program.history().opened());
    startRun("modeRadio_1", QStringLiteral("2"));
    const std::vector<Press> typed = type();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opened(); }));
    const std::vector<StoredRun> stored = storedRuns(folder.file("History.db"));
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored[0].mode, PracticeMode::Timed);
    EXPECT_EQ(stored[0].presses, typed);
}

// A folder in the file's place takes no run: one message at the opening, none at the run's
// end, and End says how many runs are lost and still ends the program.
TEST_F(ProgramHistoryTest, RunsTheFileNeverTookAreNamedAsLostAtEndAndTheProgramEnds) {
    std::filesystem::create_directory(folder.file("History.db"));
    startProgram();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opened(); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.seen.empty(); }));
    startRun("modeRadio_0", QStringLiteral("3"));
    type(5);
    child<QPushButton>(mainWindow(), "EndButton").click();  // 中断
    const std::size_t before = boxes.seen.size();

    EXPECT_EQ(testing::execWith([] { child<QPushButton>(mainWindow(), "EndButton").click(); }), 0);

    ASSERT_EQ(boxes.seen.size(), before + 1);
    EXPECT_TRUE(boxes.seen.back().text.contains(QStringLiteral("1回分"))) << boxes.seen.back().text.toStdString();
    std::size_t historyMessages = 0;
    for (const std::string& text : boxes.texts()) historyMessages += text.find("History.db") != std::string::npos;
    EXPECT_EQ(historyMessages, 2U) << "the opening's and End's";
}

// A version-1 file large enough that bringing it up to this version takes a while (a hundred
// presses a run), its runs ten seconds apart up to an hour ago, so 7日間 holds them all.
class LargeVersion1Test : public ProgramHistoryTest {
protected:
    static constexpr int pressesPerRun = 100;

    void writeVersion1(int runs) {
        runs_ = runs;
        ASSERT_FALSE(testing::writeLargeVersion1(folder.file("History.db"), runs, pressesPerRun, 10'000,
                                                 wallTimeNow().unixMs - 3'600'000));
    }

    // The file, once the program is done with it, holds every run of version 1 and the one
    // typed meanwhile, newest, with every press.
    void expectEveryRunAfterTheOld(const std::vector<Press>& typed) {
        const std::filesystem::path file = folder.file("History.db");
        EXPECT_EQ(integerOf(file, "PRAGMA user_version"), historySchemaVersion);
        EXPECT_EQ(integerOf(file, "SELECT count(*) FROM runs"), runs_ + 1);
        EXPECT_EQ(integerOf(file, "SELECT count(*) FROM presses"),
                  std::int64_t{runs_} * pressesPerRun + static_cast<std::int64_t>(typed.size()));
        EXPECT_EQ(newestRunsPresses(file), typed);
        for (const std::string& text : boxes.texts()) EXPECT_EQ(text.find("History.db"), std::string::npos) << text;
    }

    int runs_ = 0;
};

// The window answers while the file is brought up (four million presses): a 苦手克服 run is
// played, its weights from this start alone, its presses wait in memory and follow the file's
// runs; the records window shows this start's run until the whole history can be read, and the
// line says what goes on.
TEST_F(LargeVersion1Test, TheWindowAnswersWhileTheFileIsBroughtUpAndARunMadeMeanwhileFollowsItsRuns) {
    writeVersion1(40'000);
    startProgram();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opening(); }));

    startRun("modeRadio_2", QStringLiteral("2"));
    const std::vector<Press> typed = type();
    child<QPushButton>(testing::statisticsWindow(), "recordsButton").click();
    RecordsWindow& records = testing::recordsWindow();
    ASSERT_TRUE(QTest::qWaitFor([&records] { return !records.waiting(); }));
    ASSERT_TRUE(program.history().opening()) << "the file was brought up too soon to test: make it larger";
    EXPECT_EQ(child<QLabel>(records, "totalRuns").text(), QStringLiteral("回数 1回"));
    EXPECT_EQ(child<QLabel>(records, "problemLabel").text(), QStringLiteral("記録を更新しています…"));
    auto& line = child<QLabel>(mainWindow(), "historyUpdatingLabel");
    ASSERT_TRUE(QTest::qWaitFor([&line] { return line.isVisibleTo(&mainWindow()); }));
    EXPECT_EQ(line.text(), QStringLiteral("記録を更新しています…"));

    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opened(); }, 120'000));
    EXPECT_FALSE(line.isVisibleTo(&mainWindow()));
    ASSERT_TRUE(QTest::qWaitFor([&records] { return !records.waiting(); }));
    EXPECT_EQ(child<QLabel>(records, "totalRuns").text(), QStringLiteral("回数 %1回").arg(runs_ + 1));
    EXPECT_FALSE(child<QLabel>(records, "problemLabel").isVisible());
    expectEveryRunAfterTheOld(typed);
}

// End while the file is brought up (two million presses) waits for it, and the run of this start
// is in it.
TEST_F(LargeVersion1Test, EndWhileTheFileIsBroughtUpKeepsTheRunMadeMeanwhile) {
    writeVersion1(20'000);
    startProgram();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.history().opening(); }));
    startRun("modeRadio_0", QStringLiteral("2"));
    const std::vector<Press> typed = type(3);
    child<QPushButton>(mainWindow(), "EndButton").click();  // 中断
    ASSERT_TRUE(program.history().opening()) << "the file was brought up too soon to test: make it larger";

    EXPECT_EQ(testing::execWith([] { child<QPushButton>(mainWindow(), "EndButton").click(); }), 0);

    expectEveryRunAfterTheOld(typed);
}

TEST_F(ProgramHistoryTest, TheRecordsWindowOpensFromTheStatisticsWindowWithTheTypedRun) {
    startProgram();
    startRun("modeRadio_1", QStringLiteral("1"));
    const std::vector<Press> typed = type();
    ASSERT_EQ(typed.size(), 2U);
    ASSERT_TRUE(testing::statisticsWindow().isVisible());

    child<QPushButton>(testing::statisticsWindow(), "recordsButton").click();

    RecordsWindow& records = testing::recordsWindow();
    ASSERT_TRUE(records.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&records] { return !records.waiting(); }));
    EXPECT_EQ(child<QLabel>(records, "totalRuns").text(), QStringLiteral("回数 1回"));
    EXPECT_EQ(child<QLabel>(records, "totalPresses").text(), QStringLiteral("打鍵数 %1").arg(typed.size()));
    // The one question was missed once and hit once: half of its presses.
    const KeyIndex first = keyOfChar(typed[0].asked);
    const QString firstKey = child<QLabel>(records, QStringLiteral("heatKey_%1").arg(first - 1)).accessibleName();
    EXPECT_TRUE(firstKey.endsWith(QStringLiteral("0.50"))) << firstKey.toStdString();

    // Its export writes the run's presses from the file, on the export's own thread.
    records.exportTo(QString::fromStdString(folder.file("export.csv").string()));
    ASSERT_TRUE(QTest::qWaitFor([&records] { return !records.exporting(); }, 60'000));
    const std::string csv = folder.read("export.csv");
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF日時,モード,出題,問題,求めたキー,入力,正誤,時間\r\n")) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + static_cast<long>(typed.size())) << csv;
    const std::string asked = csvField(typed[0].asked);
    EXPECT_NE(csv.find(",実践,キー," + asked + "," + asked + "," + csvField(typed[0].typed) + ",×,"), std::string::npos)
        << csv;

    // From the command too, with no run behind it.
    records.close();
    clickStatisticsOk();
    child<QPushButton>(testing::rankingWindow(), "OKButton").click();
    child<QPushButton>(mainWindow(), "showSeisekiButton").click();
    child<QPushButton>(testing::statisticsWindow(), "recordsButton").click();
    EXPECT_TRUE(records.isVisible());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
