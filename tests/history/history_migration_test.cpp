// A "History.db" of an older version (1: キー runs only; 2: キー, かな and ことば runs) opened by
// this version: brought up, one transaction a step, keeping every run, press and summary figure
// (a version-1 run as キー, every older run without a 検定's time or measured characters), or,
// when the step cannot be written, left as it was, byte for byte, and read as it is.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <span>
#include <sstream>
#include <string_view>
#include <tuple>

#include "history/history_export.h"
#include "history/history_runs.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/overview_reader.h"
#include "history/version1_history.h"
#include "history/version2_history.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using ::testing::Combine;
using ::testing::ExitedWithCode;
using ::testing::ValuesIn;
using ::testing::WithParamInterface;

// 2026-12-13 14:00 UTC, 23:00 in Tokyo.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

// Runs of every mode over three weeks in two time zones, with misses on drill keys and on keys
// outside the drill, some silenced, some runs aborted; all キー runs, or some of kana and words.
std::vector<RecordedRun> threeWeeksOfRuns(bool ofEveryKind) {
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
        const QuestionKind kind = !ofEveryKind ? QuestionKind::Keys : static_cast<QuestionKind>(r % 3);
        if (kind != QuestionKind::Keys) {
            const std::string question = kind == QuestionKind::Kana ? "か" : "かさ";
            for (std::size_t p = 0; p < presses.size(); ++p) {
                const int place = kind == QuestionKind::Kana ? 0 : static_cast<int>(p % 2);
                presses[p] = inKana(presses[p], question, place, place == 0 ? "か" : "さ");
            }
        }
        runs.push_back(
            runOfKind(kind, makeRun(mode, started, r % 4 == 0 ? -300 : tokyo, presses, r % 5 != 0, 10.0 + r)));
    }
    return runs;
}

struct OlderVersion {
    const char* name;
    int version;
    bool ofEveryKind;  // it kept runs of kana and words
    std::optional<SqlFailure> (*write)(const fs::path& file, std::span<const RecordedRun> runs);
};

const OlderVersion olderVersions[] = {
    {"Version1", 1, false, writeVersion1},
    {"Version2", 2, true, writeVersion2},
};

// The columns of the runs as every version keeps them; the rest came with version 3.
constexpr const char* olderRunColumns =
    "id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time, presses, hits, kind";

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

class OlderHistoryTest : public HistoryFolder {
protected:
    void writeOlder(const OlderVersion& older) {
        older_ = older;
        runs_ = threeWeeksOfRuns(older.ofEveryKind);
        ASSERT_FALSE(older.write(path_, runs_));
        ASSERT_EQ(integerIn(path_, "PRAGMA user_version"), older.version);
    }

    // The same runs as this version writes them.
    fs::path writtenByThisVersion() {
        fs::path file = folder_ / "current.db";
        HistoryStore store(file);
        EXPECT_EQ(store.open(now, tokyo).state, HistoryState::Keeping);
        for (const RecordedRun& run : runs_) EXPECT_TRUE(store.keepRun(run).ok());
        return file;
    }

    OlderVersion older_{};
    std::vector<RecordedRun> runs_;
};

class HistoryMigrationTest : public OlderHistoryTest, public WithParamInterface<OlderVersion> {
protected:
    void SetUp() override {
        OlderHistoryTest::SetUp();
        writeOlder(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Versions, HistoryMigrationTest, ValuesIn(olderVersions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HistoryMigrationTest, AnOlderFileKeepsEveryRunPressAndFigure) {
    const fs::path expected = writtenByThisVersion();
    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Keeping);
    EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();

    // Every table holds, row for row, what this version writes for the same runs (a version-1
    // file: the runs as キー runs, the presses without a kana, the summaries under キー), but
    // for what no older version measured: no run a 検定, none with characters or seconds.
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA user_version")), historySchemaVersion);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA application_id")), historyApplicationId);
    EXPECT_TRUE(std::get<bool>(hasSchemaOf(db, historySchemaVersion)));
    auto attach = std::get<SqliteStatement>(db.prepare("ATTACH DATABASE ?1 AS expected"));
    ASSERT_FALSE(attach.bind(1, expected.string()).run());
    for (const char* table : {"runs", "presses", "key_days", "key_totals", "mistake_days", "mistake_totals"}) {
        SCOPED_TRACE(table);
        const std::string columns = std::string_view(table) == "runs" ? olderRunColumns : "*";
        const std::string rows = "SELECT " + columns + " FROM main." + table;
        const std::string same = "SELECT " + columns + " FROM expected." + table;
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
    if (older_.version == 1) {
        EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("SELECT count(*) FROM runs WHERE kind <> 0")), 0);
    } else {
        EXPECT_GT(std::get<std::int64_t>(db.queryInteger("SELECT count(DISTINCT kind) FROM runs")), 2);
    }
    EXPECT_EQ(
        std::get<std::int64_t>(db.queryInteger(
            "SELECT count(*) FROM runs WHERE exam_minutes <> 0 OR characters IS NOT NULL OR seconds IS NOT NULL")),
        0);

    // What the learner sees of them: every period's overview and the weak-key weights' input.
    HistoryStore current(expected);
    current.open(now, tokyo);
    for (HistoryPeriod period :
         {HistoryPeriod::Today, HistoryPeriod::SevenDays, HistoryPeriod::ThirtyDays, HistoryPeriod::All}) {
        SCOPED_TRACE(static_cast<int>(period));
        EXPECT_EQ(figuresOf(store.overview(period, now, tokyo)), figuresOf(current.overview(period, now, tokyo)));
    }
    const HistoryOverview all = store.overview(HistoryPeriod::All, now, tokyo);
    EXPECT_EQ(all.totals.runs, 40);
    for (const RunSummary& run : all.runs) EXPECT_FALSE(run.characters || run.seconds || run.examMinutes != 0);
    EXPECT_EQ(recentOf(store), recentOf(current));

    // The next run goes in after them.
    EXPECT_TRUE(store.keepRun(makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 0.5, 500)})).ok());
    EXPECT_EQ(integerIn(path_, "SELECT count(*) FROM runs"), 41);
}

// An older file exported as it is, without being brought up, gives the rows the same runs give
// in a file of this version: the export reads through the same stand-in tables.
TEST_P(HistoryMigrationTest, AnOlderFileIsExportedAsItIs) {
    const fs::path expected = writtenByThisVersion();
    const auto exported = [&](const fs::path& file, const fs::path& target) {
        auto result =
            exportHistoryCsv({file, {}, HistoryPeriod::All, now, tokyo, target, std::nullopt}, PosixFileAccess(), {});
        EXPECT_TRUE(result.ok());
        return bytesOf(target);
    };
    const std::string fromOlder = exported(path_, folder_ / "older.csv");
    EXPECT_EQ(fromOlder, exported(expected, folder_ / "current.csv"));
    EXPECT_GT(std::count(fromOlder.begin(), fromOlder.end(), '\n'), 40 * 12);
    EXPECT_EQ(integerIn(path_, "PRAGMA user_version"), older_.version);
}

// ---- The step cannot be written: the file stays at its version, byte for byte --------------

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

class HistoryMigrationDeathTest : public OlderHistoryTest,
                                  public WithParamInterface<std::tuple<OlderVersion, Refusal>> {
protected:
    void SetUp() override {
        OlderHistoryTest::SetUp();
        writeOlder(std::get<0>(GetParam()));
    }
};

TEST_P(HistoryMigrationDeathTest, LeavesTheOlderFileAsItWasAndTriesAgainLater) {
    const Refusal& refusal = std::get<1>(GetParam());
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
            expectInChild(integerIn(path_, "PRAGMA user_version") == older_.version, "still the older version");

            refusal.lift(folder_);
            expectInChild(store.flush().ok() && store.pendingRuns().empty(), "written once the file takes it");
            expectInChild(integerIn(path_, "PRAGMA user_version") == historySchemaVersion, "brought up");
            expectInChild(integerIn(path_, "SELECT count(*) FROM runs") == 41, "every run");
            std::_Exit(0);
        },
        ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryMigrationDeathTest, Combine(ValuesIn(olderVersions), ValuesIn(refusals)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace yubimaru
