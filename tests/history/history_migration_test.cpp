// A "History.db" of version 1 opened by this version: brought up in one step that keeps every
// run, press and summary figure (all as キー), or, when the step cannot be written, left as it
// was, byte for byte.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

#include "history/history_export.h"
#include "history/history_runs.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/overview_reader.h"
#include "history/version1_history.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using ::testing::ExitedWithCode;
using ::testing::ValuesIn;
using ::testing::WithParamInterface;

// 2026-12-13 14:00 UTC, 23:00 in Tokyo.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

// Runs of every mode over three weeks in two time zones, with misses on drill keys and on keys
// outside the drill, some silenced, some runs aborted.
std::vector<RecordedRun> threeWeeksOfRuns() {
    std::mt19937 random(22);
    const std::string outside[] = {";", " ", "^"};
    std::vector<RecordedRun> runs;
    for (int r = 0; r < 40; ++r) {
        std::vector<RecordedPress> presses;
        for (std::int64_t p = 0; p < 12; ++p) {
            const char asked = keyChars[random() % keyChars.size()];
            const int roll = static_cast<int>(random() % 6);
            if (roll == 0) presses.push_back(miss(asked, outside[random() % 3], 0.2, p * 900, random() % 2 == 0));
            if (roll == 1) presses.push_back(miss(asked, std::string(1, keyChars[random() % 39]), 0.3, p * 900 + 1));
            presses.push_back(hit(asked, 0.25 + (random() % 100) / 100.0, p * 900 + 2));
        }
        const auto mode = static_cast<PracticeMode>(r % 3);
        const std::int64_t started =
            now - 21 * dayMs + std::int64_t{r} * 12 * hourMs + static_cast<std::int64_t>(random() % 1000);
        runs.push_back(makeRun(mode, started, r % 4 == 0 ? -300 : tokyo, presses, r % 5 != 0, 10.0 + r));
    }
    return runs;
}

// An overview as text, every figure of it, for comparing two of them whole.
std::string figuresOf(const HistoryOverview& overview) {
    std::ostringstream out;
    out << "totals " << overview.totals.runs << ' ' << overview.totals.presses << ' ' << overview.totals.hits << ' '
        << overview.totals.practiceSeconds << '\n';
    for (const KeyFigures& key : overview.keys) {
        out << "key " << key.presses << ' ' << key.hits << ' ' << key.timedHits << ' ' << key.timedHitSeconds << '\n';
    }
    for (const RunSummary& run : overview.runs) {
        out << "run " << run.id << ' ' << run.startedMs << ' ' << run.utcOffsetMinutes << ' '
            << static_cast<int>(run.mode) << ' ' << run.questionCount << ' ' << run.finished << ' ' << run.time << ' '
            << run.presses << ' ' << run.hits << '\n';
    }
    for (const MistakePair& pair : overview.pairs) {
        out << "pair " << pair.asked << ' ' << pair.pressed << " '" << pair.typed << "' " << pair.count << '\n';
    }
    return out.str();
}

std::string recentOf(HistoryStore& store) {
    const KeyHistory history = store.recentPresses(now + dayMs);
    std::ostringstream out;
    for (const auto& presses : history.keys) {
        out << "key\n";
        for (const PastPress& press : presses) {
            out << press.hit << ' ' << press.timed << ' ' << press.answerSeconds << ' ' << press.ageDays << '\n';
        }
    }
    return out.str();
}

// The overview as the records window reads it, on a connection of its own.
std::string figuresOfOwnConnection(const HistoryStore& store, HistoryPeriod period) {
    return figuresOf(readOverview(OverviewRequest{store.readableFile(), store.pendingRuns(), period, now, tokyo, {}}));
}

constexpr HistoryPeriod periods[] = {HistoryPeriod::Today, HistoryPeriod::SevenDays, HistoryPeriod::ThirtyDays,
                                     HistoryPeriod::All};

class HistoryMigrationTest : public HistoryFolder {
protected:
    void SetUp() override {
        HistoryFolder::SetUp();
        ASSERT_FALSE(writeVersion1(path_, runs_));
        ASSERT_EQ(integerIn(path_, "PRAGMA user_version"), 1);
    }

    // The same runs as this version writes them.
    fs::path writtenByThisVersion() {
        fs::path file = folder_ / "current.db";
        HistoryStore store(file);
        EXPECT_EQ(store.open(now, tokyo).state, HistoryState::Keeping);
        for (const RecordedRun& run : runs_) EXPECT_TRUE(store.keepRun(run).ok());
        return file;
    }

    const std::vector<RecordedRun> runs_ = threeWeeksOfRuns();
};

TEST_F(HistoryMigrationTest, AVersion1FileKeepsEveryRunPressAndFigureAsKeys) {
    const fs::path expected = writtenByThisVersion();
    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Keeping);
    EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();

    // Every table holds, row for row, what this version writes for the same runs: the runs as
    // キー runs, the presses without a kana, the summaries under キー.
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA user_version")), historySchemaVersion);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA application_id")), historyApplicationId);
    EXPECT_TRUE(std::get<bool>(hasSchemaOf(db, historySchemaVersion)));
    auto attach = std::get<SqliteStatement>(db.prepare("ATTACH DATABASE ?1 AS expected"));
    ASSERT_FALSE(attach.bind(1, expected.string()).run());
    for (const char* table : {"runs", "presses", "key_days", "key_totals", "mistake_days", "mistake_totals"}) {
        SCOPED_TRACE(table);
        const std::string rows = std::string("SELECT * FROM main.") + table;
        const std::string same = std::string("SELECT * FROM expected.") + table;
        const auto count = [&](const std::string& query) {
            return std::get<std::int64_t>(db.queryInteger("SELECT count(*) FROM (" + query + ")"));
        };
        EXPECT_GT(count(rows), 0);
        const auto except = [](std::string from, const std::string& taken) {
            return from.append(" EXCEPT ").append(taken);
        };
        EXPECT_EQ(count(except(rows, same)), 0);
        EXPECT_EQ(count(except(same, rows)), 0);
    }
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("SELECT count(*) FROM runs WHERE kind <> 0")), 0);

    // What the learner sees of them: every period's overview and the weak-key weights' input.
    HistoryStore current(expected);
    current.open(now, tokyo);
    for (HistoryPeriod period :
         {HistoryPeriod::Today, HistoryPeriod::SevenDays, HistoryPeriod::ThirtyDays, HistoryPeriod::All}) {
        SCOPED_TRACE(static_cast<int>(period));
        EXPECT_EQ(figuresOf(store.overview(period, now, tokyo)), figuresOf(current.overview(period, now, tokyo)));
    }
    EXPECT_EQ(store.overview(HistoryPeriod::All, now, tokyo).totals.runs, 40);
    EXPECT_EQ(recentOf(store), recentOf(current));

    // The next run goes in after them.
    EXPECT_TRUE(store.keepRun(makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 0.5, 500)})).ok());
    EXPECT_EQ(integerIn(path_, "SELECT count(*) FROM runs"), 41);
}

// A version-1 file exported as it is, without being brought up, gives the rows the same runs
// give in a file of this version: the export reads through the same stand-in tables.
TEST_F(HistoryMigrationTest, AVersion1FileIsExportedAsItIs) {
    const fs::path expected = writtenByThisVersion();
    const auto exported = [&](const fs::path& file, const fs::path& target) {
        auto result =
            exportHistoryCsv({file, {}, HistoryPeriod::All, now, tokyo, target, std::nullopt}, PosixFileAccess(), {});
        EXPECT_TRUE(result.ok());
        return bytesOf(target);
    };
    const std::string fromVersion1 = exported(path_, folder_ / "version1.csv");
    EXPECT_EQ(fromVersion1, exported(expected, folder_ / "current.csv"));
    EXPECT_GT(std::count(fromVersion1.begin(), fromVersion1.end(), '\n'), 40 * 12);
    EXPECT_EQ(integerIn(path_, "PRAGMA user_version"), 1);
}

// ---- The step cannot be written: the file stays at version 1, byte for byte ---------------

struct Refusal {
    const char* name;
    // Makes the file refuse the step; false when this user cannot be refused so.
    std::function<bool(const fs::path& folder, const fs::path& file)> refuse;
    std::function<void(const fs::path& folder)> lift;
};

rlimit fileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    return limit;
}

const Refusal refusals[] = {
    // A full disk: the step's pages stop at the file's size, half-way through its commit.
    {"AFileSizeLimit",
     [](const fs::path&, const fs::path& file) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit = fileSizeLimit();
         limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     [](const fs::path&) {
         rlimit limit = fileSizeLimit();
         limit.rlim_cur = limit.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
     }},
    // A folder that takes no journal (root writes anyway: the child becomes "nobody").
    {"AFolderThatRefusesWrites",
     [](const fs::path& folder, const fs::path& file) {
         if (geteuid() == 0 && (chown(folder.c_str(), 65534, 65534) != 0 || chown(file.c_str(), 65534, 65534) != 0 ||
                                setgid(65534) != 0 || setuid(65534) != 0)) {
             return false;
         }
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         return access(folder.c_str(), W_OK) != 0;
     },
     [](const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }},
};

class HistoryMigrationDeathTest : public HistoryMigrationTest, public WithParamInterface<Refusal> {};

TEST_P(HistoryMigrationDeathTest, LeavesVersion1AsItWasAndTriesAgainLater) {
    const Refusal& refusal = GetParam();
    const std::string before = bytesOf(path_);
    // What the learner sees of the same runs in a file of this version.
    std::vector<std::string> expectedFigures;
    std::string expectedRecent;
    {
        const fs::path expected = writtenByThisVersion();
        {
            HistoryStore current(expected);
            current.open(now, tokyo);
            for (HistoryPeriod period : periods)
                expectedFigures.push_back(figuresOf(current.overview(period, now, tokyo)));
            expectedRecent = recentOf(current);
        }
        fs::remove(expected);
    }
    EXPECT_EXIT(
        {
            if (!refusal.refuse(folder_, path_)) std::_Exit(0);  // no way to refuse this user here
            HistoryStore store(path_);
            const HistoryOpening opening = store.open(now, tokyo);
            expectInChild(opening.state == HistoryState::Waiting, "waiting");
            const std::string message = !opening.message.ok() ? opening.message.failure().words() : "no message";
            expectInChild(message.find("に書き込めません") != std::string::npos &&
                              message.find(path_.string()) != std::string::npos &&
                              message.find("これまでの記録は表示できます") != std::string::npos,
                          message);
            // The file is read as it is: the records window's figures (through the store and
            // through a connection of their own) and the weak-key weights' input.
            for (std::size_t p = 0; p < std::size(periods); ++p) {
                expectInChild(figuresOf(store.overview(periods[p], now, tokyo)) == expectedFigures[p], "the overview");
                expectInChild(figuresOfOwnConnection(store, periods[p]) == expectedFigures[p],
                              "the overview on its own");
            }
            expectInChild(recentOf(store) == expectedRecent, "the latest presses");
            expectInChild(store.keepRun(makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 0.5, 500)})).ok(),
                          "one message");
            expectInChild(store.pendingRuns().size() == 1, "the run waits");
            expectInChild(bytesOf(path_) == before, "the file is as it was");
            expectInChild(folderEntries() == std::set<std::string>{"History.db"}, "no journal left");
            expectInChild(integerIn(path_, "PRAGMA user_version") == 1, "still version 1");

            refusal.lift(folder_);
            expectInChild(store.flush().ok() && store.pendingRuns().empty(), "written once the file takes it");
            expectInChild(integerIn(path_, "PRAGMA user_version") == historySchemaVersion, "brought up");
            expectInChild(integerIn(path_, "SELECT count(*) FROM runs") == 41, "every run");
            std::_Exit(0);
        },
        ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryMigrationDeathTest, ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yubimaru
