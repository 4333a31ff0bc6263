#include "history/history_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <tuple>

#include "history/history_check.h"
#include "history/history_runs.h"
#include "history/history_schema.h"
#include "history/recovery_copy.h"
#include "history/run_recorder.h"
#include "history/version1_history.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// 2026-12-13 14:00 UTC, 23:00 in Tokyo.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

std::int64_t runsIn(const fs::path& file) { return integerIn(file, "SELECT count(*) FROM runs"); }

// A timed run of three presses: A hit, B missed with S then hit, and one more question
// left unanswered when it was aborted.
RecordedRun shortRun(std::int64_t startedMs, bool finished = true) {
    return makeRun(PracticeMode::Timed, startedMs, tokyo,
                   {hit('A', 0.5, 500), miss('B', "S", 0.25, 750), hit('B', 0.75, 1000)}, finished, 1.0);
}

std::int64_t pressCount(const HistoryOverview& overview) { return overview.totals.presses; }

class HistoryStoreTest : public HistoryFolder {
protected:
    // What a replay's copy left in the folder.
    std::vector<std::string> recoveryLeftovers() const {
        std::vector<std::string> left;
        for (const std::string& name : folderEntries()) {
            if (name.find(".unreplayed-") != std::string::npos) left.push_back(name);
        }
        return left;
    }

    HistoryStore openStore() {
        HistoryStore store(path_);
        const HistoryOpening opening = store.open(now, tokyo);
        EXPECT_EQ(opening.state, HistoryState::Keeping);
        EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();
        return store;
    }
};

TEST_F(HistoryStoreTest, ARunComesBackWithEveryPress) {
    const RecordedRun run = makeRun(PracticeMode::WeakKeys, now, tokyo,
                                    {hit('A', 0.5, 480), miss('Q', ";", 0.125, 900), miss('Q', ",", 0.25, 1000, false),
                                     miss('Q', " ", 0.375, 1100, false), hit('Q', 1.5, 2000)},
                                    false, 2.1);
    {
        HistoryStore store = openStore();
        EXPECT_TRUE(store.keepRun(run).ok());
        EXPECT_TRUE(store.pendingRuns().empty());
    }

    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA application_id")), historyApplicationId);
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("PRAGMA user_version")), historySchemaVersion);
    EXPECT_EQ(std::get<std::string>(db.queryText("PRAGMA journal_mode")), "delete");
    auto runRow = std::get<SqliteStatement>(db.prepare(
        "SELECT started_ms, utc_offset_minutes, mode, question_count, asked, finished, time, presses, hits FROM runs"));
    ASSERT_TRUE(std::get<bool>(runRow.step()));
    EXPECT_EQ(runRow.integer(0), now);
    EXPECT_EQ(runRow.integer(1), tokyo);
    EXPECT_EQ(runRow.integer(2), 2);
    EXPECT_EQ(runRow.integer(3), run.opening.questionCount);
    EXPECT_EQ(runRow.integer(4), run.closing.asked);
    EXPECT_EQ(runRow.integer(5), 0);
    EXPECT_DOUBLE_EQ(runRow.real(6), 2.1);
    EXPECT_EQ(runRow.integer(7), 5);
    EXPECT_EQ(runRow.integer(8), 2);
    EXPECT_FALSE(std::get<bool>(runRow.step()));

    auto presses = std::get<SqliteStatement>(
        db.prepare("SELECT seq, asked, pressed, typed, hit, answer_seconds, since_start_ms, miss_sounded FROM presses "
                   "ORDER BY seq"));
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(std::get<bool>(presses.step()));
        const RecordedPress& expected = run.presses[i];
        EXPECT_EQ(presses.integer(0), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(presses.integer(1), expected.judged.asked);
        EXPECT_EQ(presses.integer(2), expected.judged.pressed);
        EXPECT_EQ(presses.text(3), expected.judged.typed);
        EXPECT_EQ(presses.integer(4) != 0, expected.judged.hit);
        EXPECT_DOUBLE_EQ(presses.real(5), expected.judged.answerSeconds);
        EXPECT_EQ(presses.integer(6), expected.sinceStartMs);
        EXPECT_EQ(presses.integer(7) != 0, expected.judged.missSounded);
    }
    EXPECT_FALSE(std::get<bool>(presses.step()));

    // A later start reads them back, newest first.
    HistoryStore later = openStore();
    const KeyHistory history = later.recentPresses(now + 2 * dayMs);
    const auto& q = history.keys[key('Q')];
    ASSERT_EQ(q.size(), 4u);
    EXPECT_TRUE(q[0].hit);
    EXPECT_TRUE(q[0].timed);
    EXPECT_DOUBLE_EQ(q[0].answerSeconds, 1.5);
    EXPECT_NEAR(q[0].ageDays, 2.0 - 2000.0 / dayMs, 1e-9);
    EXPECT_DOUBLE_EQ(q[3].answerSeconds, 0.125);
    EXPECT_EQ(history.keys[key('A')].size(), 1u);
}

TEST_F(HistoryStoreTest, RecentPressesStopAtTheLimitNewestFirst) {
    HistoryStore store = openStore();
    std::vector<RecordedPress> presses;
    presses.reserve(50);
    for (std::int64_t i = 0; i < 50; ++i) presses.push_back(hit('Z', 2.0, i * 1000));
    static_cast<void>(store.keepRun(makeRun(PracticeMode::Sequential, now - dayMs, tokyo, presses)));
    presses.clear();
    for (std::int64_t i = 0; i < 30; ++i) presses.push_back(hit('Z', 1.0, i * 1000));
    static_cast<void>(store.keepRun(makeRun(PracticeMode::Timed, now - hourMs, tokyo, presses)));

    const KeyHistory history = store.recentPresses(now);
    const auto& z = history.keys[key('Z')];
    ASSERT_EQ(z.size(), KeyHistory::recentLimit);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_TRUE(z[i].timed && z[i].answerSeconds == 1.0) << i;
    for (std::size_t i = 30; i < z.size(); ++i) EXPECT_TRUE(!z[i].timed && z[i].answerSeconds == 2.0) << i;
    EXPECT_NEAR(z[0].ageDays, (hourMs - 29'000.0) / dayMs, 1e-9);
    EXPECT_NEAR(z[59].ageDays, (dayMs - 20'000.0) / dayMs, 1e-9);
}

// The summaries written beside the presses agree with the presses themselves, for runs on
// many days in two time zones.
TEST_F(HistoryStoreTest, SummariesAgreeWithThePresses) {
    HistoryStore store = openStore();
    std::mt19937 random(7);
    const std::string typedOutside[] = {";", " ", "^"};
    for (int r = 0; r < 80; ++r) {
        std::vector<RecordedPress> presses;
        for (std::int64_t p = 0; p < 30; ++p) {
            const char asked = keyChars[random() % keyChars.size()];
            const int roll = static_cast<int>(random() % 10);
            if (roll == 0) presses.push_back(miss(asked, typedOutside[random() % 3], 0.2, p * 900, random() % 2));
            if (roll == 1) presses.push_back(miss(asked, std::string(1, keyChars[random() % 39]), 0.3, p * 900 + 1));
            presses.push_back(hit(asked, 0.25 + (random() % 100) / 100.0, p * 900 + 2));
        }
        const auto mode = static_cast<PracticeMode>(random() % 3);
        const int offset = r % 2 == 0 ? tokyo : -300;
        ASSERT_TRUE(store
                        .keepRun(makeRun(mode, now - static_cast<std::int64_t>(random() % 20) * 7 * hourMs, offset,
                                         presses, random() % 4 != 0, 10.0 + r))
                        .ok());
    }

    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    auto sameRows = [&](const std::string& fromSummary, const std::string& fromPresses) {
        const std::string sql = "SELECT count(*) FROM (" + fromSummary + " EXCEPT " + fromPresses +
                                ") UNION ALL SELECT count(*) FROM (" + fromPresses + " EXCEPT " + fromSummary + ")";
        auto differing = std::get<SqliteStatement>(db.prepare(sql));
        for (int side = 0; side < 2; ++side) {
            ASSERT_TRUE(std::get<bool>(differing.step()));
            EXPECT_EQ(differing.integer(0), 0) << sql;
        }
    };
    sameRows("SELECT day, asked, presses, hits, timed_hits, round(timed_hit_seconds, 6) FROM key_days",
             "SELECT r.day, p.asked, count(*), sum(p.hit), sum(p.hit AND r.mode <> 0), "
             "round(total(CASE WHEN p.hit AND r.mode <> 0 THEN p.answer_seconds END), 6) "
             "FROM presses p JOIN runs r ON r.id = p.run_id GROUP BY r.day, p.asked");
    sameRows("SELECT day, asked, pressed, typed, count FROM mistake_days",
             "SELECT r.day, p.asked, p.pressed, p.typed, count(*) FROM presses p JOIN runs r ON r.id = p.run_id "
             "WHERE NOT p.hit GROUP BY r.day, p.asked, p.pressed, p.typed");
    sameRows("SELECT asked, presses, hits, timed_hits, round(timed_hit_seconds, 6) FROM key_totals",
             "SELECT p.asked, count(*), sum(p.hit), sum(p.hit AND r.mode <> 0), "
             "round(total(CASE WHEN p.hit AND r.mode <> 0 THEN p.answer_seconds END), 6) "
             "FROM presses p JOIN runs r ON r.id = p.run_id GROUP BY p.asked");
    sameRows("SELECT asked, pressed, typed, count FROM mistake_totals",
             "SELECT asked, pressed, typed, count(*) FROM presses WHERE NOT hit GROUP BY asked, pressed, typed");
    sameRows("SELECT id, presses, hits FROM runs", "SELECT run_id, count(*), sum(hit) FROM presses GROUP BY run_id");
    EXPECT_EQ(std::get<std::int64_t>(db.queryInteger("SELECT count(DISTINCT day) FROM runs")) > 5, true);

    // The overview of everything adds up to the presses.
    const HistoryOverview all = store.overview(HistoryPeriod::All, now, tokyo);
    EXPECT_EQ(all.totals.runs, 80);
    EXPECT_EQ(all.totals.presses, std::get<std::int64_t>(db.queryInteger("SELECT count(*) FROM presses")));
    EXPECT_EQ(all.totals.hits, std::get<std::int64_t>(db.queryInteger("SELECT sum(hit) FROM presses")));
    std::int64_t keyPresses = 0;
    for (const KeyFigures& k : all.keys) keyPresses += k.presses;
    EXPECT_EQ(keyPresses, all.totals.presses);
    ASSERT_EQ(all.pairs.size(), 10u);
    auto top = std::get<SqliteStatement>(
        db.prepare("SELECT asked, pressed, typed, count(*) AS n FROM presses WHERE NOT hit "
                   "GROUP BY asked, pressed, typed ORDER BY n DESC, asked, pressed, typed LIMIT 10"));
    for (const MistakePair& pair : all.pairs) {
        ASSERT_TRUE(std::get<bool>(top.step()));
        EXPECT_EQ(std::make_tuple(pair.asked, pair.pressed, pair.typed, pair.count),
                  std::make_tuple(static_cast<KeyIndex>(top.integer(0)), static_cast<KeyIndex>(top.integer(1)),
                                  top.text(2), top.integer(3)));
    }
    for (std::size_t i = 1; i < all.runs.size(); ++i) EXPECT_LE(all.runs[i - 1].startedMs, all.runs[i].startedMs);
}

// Periods start at a local midnight: "now" and the caller's offset decide which days are in.
// The same whether the runs are in the file or still wait in memory.
TEST_F(HistoryStoreTest, PeriodsAreCutAtLocalMidnight) {
    // 2026-12-14 10:00 in Tokyo.
    const std::int64_t morning = dec13Utc + dayMs + hourMs;
    const std::int64_t midnight14 = dec13Utc + 15 * hourMs;  // 2026-12-14 00:00 in Tokyo
    const std::vector<std::pair<std::int64_t, const char*>> starts = {
        {midnight14 - 1, "12-13 23:59:59.999"},   {midnight14, "12-14 00:00"},
        {midnight14 - 6 * dayMs, "12-08 00:00"},  {midnight14 - 6 * dayMs - 1, "12-07 23:59:59.999"},
        {midnight14 - 29 * dayMs, "11-15 00:00"}, {midnight14 - 29 * dayMs - 1, "11-14 23:59:59.999"},
    };
    struct Expected {
        HistoryPeriod period;
        std::int64_t runs;
    };
    const Expected expected[] = {{HistoryPeriod::Today, 1},
                                 {HistoryPeriod::SevenDays, 3},
                                 {HistoryPeriod::ThirtyDays, 5},
                                 {HistoryPeriod::All, 6}};

    fs::create_directory(folder_ / "blocked");
    HistoryStore kept(path_);
    HistoryStore waiting(folder_ / "blocked");  // a folder in its place: the runs wait in memory
    kept.open(now, tokyo);
    waiting.open(now, tokyo);
    for (const auto& [start, name] : starts) {
        for (HistoryStore* store : {&kept, &waiting}) static_cast<void>(store->keepRun(shortRun(start)));
    }
    ASSERT_EQ(runsIn(path_), 6);
    ASSERT_EQ(waiting.pendingRuns().size(), 6u);
    for (HistoryStore* store : {&kept, &waiting}) {
        for (const Expected& e : expected) {
            SCOPED_TRACE(static_cast<int>(e.period));
            const HistoryOverview overview = store->overview(e.period, morning, tokyo);
            EXPECT_EQ(overview.totals.runs, e.runs);
            EXPECT_EQ(static_cast<std::int64_t>(overview.runs.size()), e.runs);
            EXPECT_EQ(pressCount(overview), 3 * e.runs);
            EXPECT_EQ(overview.keys[key('B')].presses, 2 * e.runs);
            EXPECT_EQ(overview.keys[key('B')].timedHits, e.runs);
            ASSERT_EQ(overview.pairs.size(), 1u);
            EXPECT_EQ(overview.pairs[0].count, e.runs);
        }
        // Seen from New York (UTC-5) it is still 12-13 20:00: the Tokyo run of 12-14 00:00
        // began on its own 12-14, after the start of New York's today.
        EXPECT_EQ(store->overview(HistoryPeriod::Today, morning, -300).totals.runs, 2);
    }
}

// A run belongs to a period by the moment it began, seen under today's offset, whatever offset
// it was made under: the learner who travelled finds it where the clock on the wall puts it.
// A run of the same zone as now, in every period, keeps the summaries in play.
TEST_F(HistoryStoreTest, PeriodsCountARunByItsMomentUnderTodaysOffset) {
    constexpr int london = 0;
    const std::int64_t tokyoMidnight14 = dec13Utc + 15 * hourMs;  // 2026-12-14 00:00 in Tokyo
    struct Case {
        const char* name;
        std::int64_t startedMs;
        int offset;
        std::int64_t nowMs;
        int nowOffset;
        std::int64_t today;  // runs of the travelled one in 今日 and in 7日間
        std::int64_t week;
    };
    const Case cases[] = {
        {"made in London at 23:59, seen in Tokyo a minute later", dec13Utc + 24 * hourMs - 60'000, london,
         dec13Utc + 24 * hourMs + 60'000, tokyo, 1, 1},
        {"made in Tokyo at 00:30, seen in London the next morning", tokyoMidnight14 + hourMs / 2, tokyo,
         dec13Utc + dayMs + hourMs, london, 0, 1},
        {"made in London on 12-07 at 23:30, seen in Tokyo a week later", dec13Utc - 5 * dayMs - hourMs / 2, london,
         dec13Utc + dayMs + hourMs, tokyo, 0, 1},
        {"made in Tokyo on 12-08 at 00:30, seen in London a week later", tokyoMidnight14 - 6 * dayMs + hourMs / 2,
         tokyo, dec13Utc + dayMs + hourMs, london, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = folder_ / std::to_string(++n);
        fs::create_directory(folder);
        fs::create_directory(folder / "blocked");
        HistoryStore kept(folder / "History.db");
        HistoryStore waiting(folder / "blocked");  // a folder in its place: the runs wait in memory
        for (HistoryStore* store : {&kept, &waiting}) {
            store->open(c.startedMs, c.offset);
            RecordedRun travelled = shortRun(c.startedMs);
            travelled.utcOffsetMinutes = c.offset;
            static_cast<void>(store->keepRun(travelled));
            RecordedRun here = shortRun(c.nowMs - 60'000);
            here.utcOffsetMinutes = c.nowOffset;
            static_cast<void>(store->keepRun(here));
        }
        ASSERT_EQ(runsIn(folder / "History.db"), 2);
        for (HistoryStore* store : {&kept, &waiting}) {
            for (const auto& [period, runs] :
                 {std::pair{HistoryPeriod::Today, c.today + 1}, std::pair{HistoryPeriod::SevenDays, c.week + 1},
                  std::pair{HistoryPeriod::All, std::int64_t{2}}}) {
                SCOPED_TRACE(static_cast<int>(period));
                const HistoryOverview overview = store->overview(period, c.nowMs, c.nowOffset);
                EXPECT_EQ(overview.totals.runs, runs);
                EXPECT_EQ(static_cast<std::int64_t>(overview.runs.size()), runs);
                EXPECT_EQ(pressCount(overview), 3 * runs);
                EXPECT_EQ(overview.keys[key('A')].presses, runs);
                EXPECT_EQ(overview.keys[key('B')].presses, 2 * runs);
                EXPECT_EQ(overview.keys[key('B')].timedHits, runs);
                EXPECT_DOUBLE_EQ(overview.keys[key('B')].timedHitSeconds, 0.75 * runs);
                ASSERT_EQ(overview.pairs.size(), 1u);
                EXPECT_EQ(overview.pairs[0].count, runs);
            }
        }
    }
}

// A キー run: B missed with S, N with M.
RecordedRun keysRun(std::int64_t startedMs) {
    return makeRun(PracticeMode::Timed, startedMs, tokyo,
                   {hit('A', 0.5, 500), miss('B', "S", 0.25, 750), hit('B', 0.75, 1000), miss('N', "M", 0.5, 1500),
                    hit('N', 0.25, 1750)});
}

// A かな run of な and ん: A missed with S twice in な, N with M once in ん.
RecordedRun kanaRun(std::int64_t startedMs) {
    const auto na = [](RecordedPress press) { return inKana(std::move(press), "な", 0, "な"); };
    const auto n = [](RecordedPress press) { return inKana(std::move(press), "ん", 0, "ん"); };
    return runOfKind(QuestionKind::Kana,
                     makeRun(PracticeMode::Timed, startedMs, tokyo,
                             {na(hit('N', 0.5, 500)), na(miss('A', "S", 0.25, 750)),
                              na(miss('A', "S", 0.25, 1000, false)), na(hit('A', 0.5, 1250)),
                              n(miss('N', "M", 0.25, 1500)), n(hit('N', 0.5, 1750)), n(hit('N', 0.25, 2000))}));
}

using PairsSeen = std::map<std::pair<char, char>, std::pair<std::int64_t, std::string>>;  // count and kana

PairsSeen pairsOf(const HistoryOverview& overview) {
    PairsSeen seen;
    for (const MistakePair& pair : overview.pairs) {
        seen[{charOfKey(pair.asked)[0], charOfKey(pair.pressed)[0]}] = {pair.count, pair.kana};
    }
    return seen;
}

std::int64_t keyPresses(const HistoryOverview& overview) {
    std::int64_t presses = 0;
    for (const KeyFigures& k : overview.keys) presses += k.presses;
    return presses;
}

// What the overview of one kind, or of every kind, holds of keysRun and kanaRun.
struct KindFigures {
    std::optional<QuestionKind> kind;
    std::int64_t runs;
    std::int64_t presses;
    std::int64_t hits;
    std::int64_t aPresses;
    std::int64_t nPresses;
    PairsSeen pairs;
};

const KindFigures keysFigures{QuestionKind::Keys, 1, 5, 3, 1, 2, {{{'B', 'S'}, {1, ""}}, {{'N', 'M'}, {1, ""}}}};
const KindFigures kanaFigures{QuestionKind::Kana, 1, 7, 4, 3, 4, {{{'A', 'S'}, {2, "な"}}, {{'N', 'M'}, {1, "ん"}}}};
const KindFigures noFigures{QuestionKind::Words, 0, 0, 0, 0, 0, {}};
// Under すべて a pair is shown in the kana it happened in most, and N → M, once in each, in ん
// rather than in the キー run's ''.
const KindFigures everyKindFigures{
    std::nullopt, 2, 12, 7, 4, 6, {{{'A', 'S'}, {2, "な"}}, {{'B', 'S'}, {1, ""}}, {{'N', 'M'}, {2, "ん"}}}};

void expectFigures(const HistoryOverview& overview, const KindFigures& expected) {
    EXPECT_EQ(overview.totals.runs, expected.runs);
    ASSERT_EQ(static_cast<std::int64_t>(overview.runs.size()), expected.runs);
    for (const RunSummary& run : overview.runs) {
        if (expected.kind) {
            EXPECT_EQ(run.kind, *expected.kind);
        }
    }
    EXPECT_EQ(overview.totals.presses, expected.presses);
    EXPECT_EQ(overview.totals.hits, expected.hits);
    EXPECT_EQ(keyPresses(overview), expected.presses);
    EXPECT_EQ(overview.keys[key('A')].presses, expected.aPresses);
    EXPECT_EQ(overview.keys[key('N')].presses, expected.nPresses);
    EXPECT_EQ(pairsOf(overview), expected.pairs);
}

// Each kind's overview holds its own runs, keys and mistakes, the pairs of かな runs with their
// kana; from the file's day and whole-history summaries alike, and from runs still in memory.
TEST_F(HistoryStoreTest, OverviewOfOneKindHoldsThatKindsRunsOnly) {
    fs::create_directory(folder_ / "blocked");
    HistoryStore kept(path_);
    HistoryStore waiting(folder_ / "blocked");  // a folder in its place: the runs wait in memory
    for (HistoryStore* store : {&kept, &waiting}) {
        store->open(now, tokyo);
        static_cast<void>(store->keepRun(keysRun(now - hourMs)));
        static_cast<void>(store->keepRun(kanaRun(now - 2 * hourMs)));
    }
    ASSERT_EQ(runsIn(path_), 2);
    ASSERT_EQ(waiting.pendingRuns().size(), 2u);
    for (HistoryStore* store : {&kept, &waiting}) {
        SCOPED_TRACE(store == &kept ? "in the file" : "in memory");
        for (const HistoryPeriod period : {HistoryPeriod::Today, HistoryPeriod::All}) {
            SCOPED_TRACE(static_cast<int>(period));
            for (const KindFigures& expected : {keysFigures, kanaFigures, noFigures, everyKindFigures}) {
                SCOPED_TRACE(expected.kind ? std::string(kindName(*expected.kind)) : "すべて");
                expectFigures(store->overview(period, now, tokyo, expected.kind), expected);
            }
        }
    }
}

// A run made under another offset than now's, near the period's first day, is counted again
// from its presses: in its own kind's overview only.
TEST_F(HistoryStoreTest, RunsOfAnotherOffsetAreRecountedInTheirOwnKind) {
    constexpr int london = 0;
    const struct {
        const char* name;
        std::int64_t startedMs;
        int offset;
        std::int64_t nowMs;
        int nowOffset;
        bool today;  // the travelled かな run is in 今日
    } cases[] = {
        {"made in London at 23:59, seen in Tokyo a minute later", dec13Utc + 24 * hourMs - 60'000, london,
         dec13Utc + 24 * hourMs + 60'000, tokyo, true},
        {"made in Tokyo at 00:30, seen in London the next morning", dec13Utc + 15 * hourMs + hourMs / 2, tokyo,
         dec13Utc + dayMs + hourMs, london, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / (std::to_string(++n) + ".db");
        HistoryStore store(file);
        store.open(c.startedMs, c.offset);
        RecordedRun travelled = kanaRun(c.startedMs);
        travelled.utcOffsetMinutes = c.offset;
        ASSERT_TRUE(store.keepRun(travelled).ok());
        RecordedRun here = keysRun(c.nowMs - 60'000);
        here.utcOffsetMinutes = c.nowOffset;
        ASSERT_TRUE(store.keepRun(here).ok());
        ASSERT_EQ(runsIn(file), 2);

        expectFigures(store.overview(HistoryPeriod::Today, c.nowMs, c.nowOffset, QuestionKind::Keys), keysFigures);
        expectFigures(store.overview(HistoryPeriod::Today, c.nowMs, c.nowOffset, QuestionKind::Kana),
                      c.today ? kanaFigures : KindFigures{QuestionKind::Kana, 0, 0, 0, 0, 0, {}});
        KindFigures keysOnly = keysFigures;
        keysOnly.kind = std::nullopt;
        expectFigures(store.overview(HistoryPeriod::Today, c.nowMs, c.nowOffset),
                      c.today ? everyKindFigures : keysOnly);
    }
}

TEST_F(HistoryStoreTest, ARunThatAskedNothingLeavesNoTrace) {
    HistoryStore store = openStore();
    RunRecorder recorder;
    recorder.begin(RunOpening{PracticeMode::Timed, 30, 100.0}, now, tokyo);
    EXPECT_FALSE(recorder.end(RunClosing{PracticeMode::Timed, false, 0, 0}));
    RecordedRun nothingAsked = makeRun(PracticeMode::Timed, now, tokyo, {}, false);
    nothingAsked.closing.asked = 0;
    EXPECT_TRUE(store.keepRun(nothingAsked).ok());
    EXPECT_EQ(runsIn(path_), 0);
    EXPECT_TRUE(store.pendingRuns().empty());
}

TEST(RunRecorder, CollectsARunWithItsPressMomentsAndWallClockStart) {
    RunRecorder recorder;
    recorder.add(JudgedPress{});  // no run yet: ignored
    recorder.begin(RunOpening{PracticeMode::Sequential, 39, 100.25}, now, tokyo);
    EXPECT_TRUE(recorder.inRun());
    recorder.add(JudgedPress{key('6'), key('6'), "6", true, 0.75, 101.0, false});
    recorder.add(JudgedPress{key('Y'), 0, ";", false, 0.5, 101.5004, true});
    const auto run = recorder.end(RunClosing{PracticeMode::Sequential, false, 0, 2});
    ASSERT_TRUE(run);
    EXPECT_FALSE(recorder.inRun());
    EXPECT_EQ(run->startedMs, now);
    EXPECT_EQ(run->utcOffsetMinutes, tokyo);
    EXPECT_EQ(run->opening.questionCount, 39);
    ASSERT_EQ(run->presses.size(), 2u);
    EXPECT_EQ(run->presses[0].sinceStartMs, 750);
    EXPECT_EQ(run->presses[1].sinceStartMs, 1250);
    EXPECT_EQ(run->presses[1].judged.typed, ";");
    EXPECT_EQ(run->closing.asked, 2);
    EXPECT_FALSE(recorder.end(RunClosing{}));  // ended already
}

// ---- Files that cannot be used as they are ------------------------------------------------

// A valid history of two runs, made by the store itself.
std::string validHistoryBytes(const fs::path& folder) {
    const fs::path file = folder / "valid.db";
    {
        HistoryStore store(file);
        store.open(now, tokyo);
        for (int i = 0; i < 40; ++i) static_cast<void>(store.keepRun(shortRun(now - (i + 1) * hourMs)));
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return bytes;
}

// A valid history with the root page of `table` overwritten.
std::string damagedHistoryBytes(const fs::path& folder, const std::string& table) {
    std::string bytes = validHistoryBytes(folder);
    const fs::path file = folder / "probe.db";
    std::ofstream(file, std::ios::binary) << bytes;
    const std::int64_t root = integerIn(file, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    fs::remove(file);
    const std::size_t page = 4096 * static_cast<std::size_t>(root - 1);
    for (std::size_t i = page; i < page + 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

void makeSqlite(const fs::path& file, const char* sql) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadWriteCreate);
    auto& db = std::get<SqliteDatabase>(opened);
    if (auto failure = db.execute(sql)) ADD_FAILURE() << failure->text;
}

// A valid history, then `sql` run on it by another tool.
void plantedSchema(const fs::path& file, const char* sql) {
    std::ofstream(file, std::ios::binary) << validHistoryBytes(file.parent_path());
    makeSqlite(file, sql);
}

// A version-1 history of two runs, then `sql` run on it by another tool.
void version1(const fs::path& file, const char* sql) {
    if (auto failure = writeVersion1(file, std::vector{shortRun(now - 2 * hourMs), shortRun(now - hourMs)}))
        ADD_FAILURE() << failure->text;
    makeSqlite(file, sql);
}

enum class Outcome {
    SetAside,  // renamed aside untouched; a new history keeps the run
    Created,   // the file becomes a new history that keeps the run
    Kept,      // the file is left exactly as it was; the run waits in memory
};

struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    HistoryState state;
    Outcome outcome;
    const char* message;    // a part of the message; empty for none
    std::int64_t fileRuns;  // runs the overview reads from the old file
};

std::string garbage() {
    std::mt19937 random(1);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

const BadFileCase badFiles[] = {
    {"GarbageBytes", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << garbage(); }, HistoryState::Keeping,
     Outcome::SetAside, "データベースではありません", 0},
    {"TruncatedCopy",
     [](const fs::path& f) {
         const std::string valid = validHistoryBytes(f.parent_path());
         std::ofstream(f, std::ios::binary) << valid.substr(0, valid.size() / 2);
     },
     HistoryState::Keeping, Outcome::SetAside, "は壊れていて読めません", 0},
    {"DamagedRunsTable",
     [](const fs::path& f) { std::ofstream(f, std::ios::binary) << damagedHistoryBytes(f.parent_path(), "runs"); },
     HistoryState::Keeping, Outcome::SetAside, "整合性の検査に失敗しました", 0},
    {"ZeroBytes", [](const fs::path& f) { std::ofstream{f}; }, HistoryState::Keeping, Outcome::Created, "", 0},
    {"DirectoryInItsPlace", [](const fs::path& f) { fs::create_directory(f); }, HistoryState::Waiting, Outcome::Kept,
     "同じ名前のフォルダーがあります", 0},
    {"DanglingSymlink", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone" / "real.db", f); },
     HistoryState::Waiting, Outcome::Kept, "リンク先のファイルがありません", 0},
    {"NewerVersion",
     [](const fs::path& f) {
         std::ofstream(f, std::ios::binary) << validHistoryBytes(f.parent_path());
         const std::string newer =
             "PRAGMA user_version = " + std::to_string(historySchemaVersion + 1) + "; CREATE TABLE coming (x)";
         makeSqlite(f, newer.c_str());
     },
     HistoryState::ReadOnly, Outcome::Kept, "このゆびまるより新しい版", 40},
    {"ForeignApplicationId",
     [](const fs::path& f) { makeSqlite(f, "PRAGMA application_id = 1; CREATE TABLE notes (x)"); },
     HistoryState::ReadOnly, Outcome::Kept, "ゆびまるの記録ファイルではない", 0},
    {"ForeignTables", [](const fs::path& f) { makeSqlite(f, "CREATE TABLE runs (x)"); }, HistoryState::ReadOnly,
     Outcome::Kept, "ゆびまるの記録ファイルではない", 0},
    {"PlantedTrigger",
     [](const fs::path& f) {
         plantedSchema(f, "CREATE TRIGGER t AFTER INSERT ON runs BEGIN DELETE FROM presses; END");
     },
     HistoryState::Keeping, Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"PressesAViewThatSwallowsInserts",
     [](const fs::path& f) {
         plantedSchema(f,
                       "DROP TABLE presses; CREATE VIEW presses AS SELECT 1 AS run_id; "
                       "CREATE TRIGGER swallow INSTEAD OF INSERT ON presses BEGIN SELECT 1; END");
     },
     HistoryState::Keeping, Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"MissingTable", [](const fs::path& f) { plantedSchema(f, "DROP TABLE mistake_totals"); }, HistoryState::Keeping,
     Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"Version1WithATableMissing", [](const fs::path& f) { version1(f, "DROP TABLE mistake_totals"); },
     HistoryState::Keeping, Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"Version1WithAPlantedTrigger",
     [](const fs::path& f) { version1(f, "CREATE TRIGGER t AFTER INSERT ON runs BEGIN DELETE FROM presses; END"); },
     HistoryState::Keeping, Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"OurIdWithoutAVersionButTables",
     [](const fs::path& f) {
         makeSqlite(
             f,
             ("PRAGMA application_id = " + std::to_string(historyApplicationId) + "; CREATE TABLE runs (x)").c_str());
     },
     HistoryState::Keeping, Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"NegativeVersion", [](const fs::path& f) { plantedSchema(f, "PRAGMA user_version = -1"); }, HistoryState::Keeping,
     Outcome::SetAside, "この版の表と違うものがあります", 0},
    {"SymlinkToAnEmptyFile",
     [](const fs::path& f) {
         std::ofstream{f.parent_path() / "empty"};
         fs::create_symlink("empty", f);
     },
     HistoryState::Waiting, Outcome::Kept, "リンク先が空のファイルです", 0},
};

class HistoryBadFile : public HistoryStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(HistoryBadFile, GivesOneMessageAndLosesNothing) {
    const BadFileCase& c = GetParam();
    c.make(path_);
    const bool regular = fs::is_regular_file(fs::symlink_status(path_));
    const std::string before = regular ? bytesOf(path_) : std::string();
    const std::set<std::string> entriesBefore = folderEntries();

    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, c.state);
    if (*c.message == '\0') {
        EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();
    } else {
        ASSERT_FALSE(opening.message.ok());
        EXPECT_NE(opening.message.failure().words().find(c.message), std::string::npos)
            << opening.message.failure().words();
        EXPECT_NE(opening.message.failure().words().find(path_.string()), std::string::npos)
            << opening.message.failure().words();
    }
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok()) << "one message per start";
    EXPECT_TRUE(store.keepRun(shortRun(now + 1)).ok());
    EXPECT_EQ(store.overview(HistoryPeriod::All, now, tokyo).totals.runs, c.fileRuns + 2);

    switch (c.outcome) {
    case Outcome::SetAside: {
        const fs::path aside = folder_ / "History.db.damaged-20261213-230000";
        EXPECT_EQ(opening.setAside, aside);
        EXPECT_NE(opening.message.failure().words().find("「History.db.damaged-20261213-230000」"), std::string::npos)
            << opening.message.failure().words();
        EXPECT_EQ(bytesOf(aside), before);
        EXPECT_EQ(runsIn(path_), 2);
        break;
    }
    case Outcome::Created:
        EXPECT_EQ(runsIn(path_), 2);
        EXPECT_TRUE(store.pendingRuns().empty());
        break;
    case Outcome::Kept:
        EXPECT_EQ(folderEntries(), entriesBefore);
        if (regular) {
            EXPECT_EQ(bytesOf(path_), before);
        }
        EXPECT_EQ(store.pendingRuns().size(), 2u);
        EXPECT_EQ(store.recentPresses(now).keys[key('B')].size(), c.fileRuns > 0 ? KeyHistory::recentLimit : 4u);
        // At the end, a file that is never written loses the runs without a second message.
        const auto atEnd = store.flush();
        EXPECT_EQ(!atEnd.ok(), c.state == HistoryState::Waiting);
        if (!atEnd.ok()) {
            EXPECT_NE(atEnd.failure().words().find("2回分の練習の記録は失われます"), std::string::npos)
                << atEnd.failure().words();
        }
        EXPECT_EQ(folderEntries(), entriesBefore);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryBadFile, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What lies beside the file: SQLite replays a journal or WAL file into it as it opens --------

// Another database of 2,000 rows, changed in a transaction that spilled into its file, so its
// journal is hot; or written in WAL mode. `suffix` names which; the file is copied to `to`
// while the transaction is open.
void strayOfAnotherDatabase(const fs::path& folder, const char* suffix, const fs::path& to) {
    const fs::path other = folder / "other.db";
    const bool wal = std::string(suffix) == "-wal";
    makeSqlite(other, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
    auto opened = SqliteDatabase::open(other, SqliteDatabase::Access::ReadWrite);
    auto& db = std::get<SqliteDatabase>(opened);
    const char* fill =
        "PRAGMA wal_autocheckpoint = 0; PRAGMA cache_size = 5; CREATE TABLE t (x); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO t SELECT randomblob(1000) FROM n";
    if (auto failure = db.execute(fill)) ADD_FAILURE() << failure->text;
    if (!wal) {
        if (auto failure = db.execute("BEGIN; UPDATE t SET x = randomblob(1000);")) ADD_FAILURE() << failure->text;
    }
    fs::path from = other;
    from += suffix;
    fs::copy_file(from, to);
    if (!wal) static_cast<void>(db.execute("ROLLBACK"));
}

struct StrayCase {
    const char* name;
    const char* stray;  // what lies beside History.db
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    bool putBack;  // what came out of the replay is set aside and the copy put back
};

const StrayCase strays[] = {
    {"AnotherDatabasesHotJournal", "History.db-journal",
     [](const fs::path& folder, const fs::path& file) {
         strayOfAnotherDatabase(folder, "-journal", fs::path(file) += "-journal");
     },
     true},
    {"AWalFileFromElsewhere", "History.db-wal",
     [](const fs::path& folder, const fs::path& file) {
         strayOfAnotherDatabase(folder, "-wal", fs::path(file) += "-wal");
     },
     true},
    {"SwitchedToWalByAnotherTool", "",
     [](const fs::path&, const fs::path& file) { makeSqlite(file, "PRAGMA journal_mode = WAL"); }, false},
};

class HistoryStray : public HistoryStoreTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(HistoryStray, LeavesTheHistoryWhole) {
    const StrayCase& c = GetParam();
    writeBytes(path_, validHistoryBytes(folder_));
    c.make(folder_, path_);
    // An older history a learner keeps under the name the copy once had: never the store's.
    const fs::path learners = folder_ / "History.db.unreplayed";
    writeBytes(learners, "a learner's older history");

    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Keeping);
    if (c.putBack) {
        ASSERT_FALSE(opening.message.ok());
        EXPECT_NE(opening.message.failure().words().find(std::string("「") + c.stray + "」"), std::string::npos)
            << opening.message.failure().words();
        EXPECT_NE(opening.message.failure().words().find("「History.db.damaged-20261213-230000」"), std::string::npos)
            << opening.message.failure().words();
        EXPECT_TRUE(fs::exists(folder_ / "History.db.damaged-20261213-230000"));
    } else {
        EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();
    }
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok());
    EXPECT_EQ(runsIn(path_), 41);
    EXPECT_EQ(integerIn(path_, "SELECT count(*) FROM presses"), 41 * 3);
    for (const char* beside : {"History.db-journal", "History.db-wal"}) {
        EXPECT_FALSE(fs::exists(folder_ / beside)) << beside;
    }
    EXPECT_EQ(bytesOf(learners), "a learner's older history");
    EXPECT_THAT(recoveryLeftovers(), ::testing::IsEmpty());
    EXPECT_EQ(bytesOf(path_)[18], 1) << "the file is in WAL mode";
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryStray, ::testing::ValuesIn(strays),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A start cut short while a replay was guarded by a copy: the next start finishes it ----

void putBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// `bytes` beside `file` as the store's copy: named after its own inode.
fs::path ourCopy(const fs::path& file, const std::string& bytes) {
    const fs::path made = fs::path(file) += ".making";
    putBytes(made, bytes);
    fs::path copy = fs::path(file) += ".unreplayed-" + std::to_string(identityOf(made)->inode);
    fs::rename(made, copy);
    return copy;
}

struct UnfinishedCase {
    const char* name;
    // Lays out the folder as a kill left it, from a valid history of 40 runs.
    std::function<void(const fs::path& folder, const fs::path& file, const std::string& valid)> make;
    std::int64_t runs;  // runs in History.db after one more is kept
    const char* told;   // a part of the message; empty for none
    bool setAside;      // what was at the file's name is set aside as damaged
};

const UnfinishedCase unfinished[] = {
    {"CopyAloneWhereTheReplayWasSetAside",
     [](const fs::path& folder, const fs::path& file, const std::string& valid) {
         ourCopy(file, valid);
         putBytes(folder / "History.db.damaged-20261201-120000", garbage());
     },
     41, "", false},
    {"CopyUnderBothNames",
     [](const fs::path&, const fs::path& file, const std::string& valid) {
         fs::create_hard_link(ourCopy(file, valid), file);
     },
     41, "", false},
    {"CopyBesideAGoodReplay",
     [](const fs::path&, const fs::path& file, const std::string& valid) {
         putBytes(file, valid);
         ourCopy(file, "what the file held before its own journal was replayed");
     },
     41, "", false},
    {"CopyBesideABadReplay",
     [](const fs::path&, const fs::path& file, const std::string& valid) {
         makeSqlite(file, "CREATE TABLE t (x); INSERT INTO t VALUES (1)");
         ourCopy(file, valid);
     },
     41, "前回の起動で読み込みの途中に止まり", true},
    {"CopyBesideAStrayStillThere",
     [](const fs::path& folder, const fs::path& file, const std::string& valid) {
         putBytes(file, valid);
         ourCopy(file, valid);
         strayOfAnotherDatabase(folder, "-journal", fs::path(file) += "-journal");
     },
     41, "「History.db-journal」", true},
};

class HistoryUnfinishedReplay : public HistoryStoreTest, public ::testing::WithParamInterface<UnfinishedCase> {};

TEST_P(HistoryUnfinishedReplay, IsFinishedBeforeAnythingElse) {
    const UnfinishedCase& c = GetParam();
    c.make(folder_, path_, validHistoryBytes(folder_));
    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Keeping);
    if (*c.told == '\0') {
        EXPECT_TRUE(opening.message.ok()) << opening.message.failure().words();
    } else {
        ASSERT_FALSE(opening.message.ok());
        EXPECT_THAT(opening.message.failure().words(), ::testing::HasSubstr(c.told));
    }
    EXPECT_EQ(fs::exists(folder_ / "History.db.damaged-20261213-230000"), c.setAside);
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok());
    EXPECT_EQ(runsIn(path_), c.runs);
    EXPECT_THAT(recoveryLeftovers(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryUnfinishedReplay, ::testing::ValuesIn(unfinished),
                         [](const auto& info) { return std::string(info.param.name); });

// Files named like the copy that are not the store's own are left as they are, even with no
// history to go back to: a new one starts beside them.
TEST_F(HistoryStoreTest, FilesNamedLikeTheCopyButNotOursAreLeftAlone) {
    const std::string valid = validHistoryBytes(folder_);
    writeBytes(folder_ / "History.db.unreplayed", valid);
    writeBytes(folder_ / "History.db.unreplayed-12", valid);  // its inode is another
    writeBytes(folder_ / "History.db.unreplayed-new-1-1", "a copy cut short where files cannot be unnamed");
    fs::create_symlink(ourCopy(folder_ / "elsewhere.db", valid), folder_ / "History.db.unreplayed-7");
    const std::set<std::string> before = folderEntries();

    HistoryStore store = openStore();
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok());
    EXPECT_EQ(runsIn(path_), 1);
    std::set<std::string> after = folderEntries();
    after.erase("History.db");
    EXPECT_EQ(after, before);
    EXPECT_EQ(bytesOf(folder_ / "History.db.unreplayed-12"), valid);
    EXPECT_EQ(bytesOf(folder_ / "History.db.unreplayed"), valid);
}

TEST_F(HistoryStoreTest, ASecondDamagedFileTheSameSecondGetsItsOwnName) {
    writeBytes(path_, garbage());
    writeBytes(folder_ / "History.db.damaged-20261213-230000", "earlier");
    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.setAside, folder_ / "History.db.damaged-20261213-230000-2");
    EXPECT_EQ(bytesOf(folder_ / "History.db.damaged-20261213-230000"), "earlier");
    EXPECT_EQ(bytesOf(opening.setAside), garbage());
    EXPECT_EQ(store.state(), HistoryState::Keeping);
}

// Damage where the start's check does not look is found when a run is written: the file is
// set aside then, and the run goes to a new one.
TEST_F(HistoryStoreTest, DamageFoundAtAWriteSetsTheFileAside) {
    const std::string damaged = damagedHistoryBytes(folder_, "presses");
    writeBytes(path_, damaged);
    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Keeping);
    EXPECT_TRUE(opening.message.ok());

    const auto message = store.keepRun(shortRun(now + hourMs));  // ends 2026-12-14 00:00:01 in Tokyo
    ASSERT_FALSE(message.ok());
    EXPECT_NE(message.failure().words().find("「History.db.damaged-20261214-000001」"), std::string::npos)
        << message.failure().words();
    EXPECT_EQ(bytesOf(folder_ / "History.db.damaged-20261214-000001"), damaged);
    EXPECT_EQ(runsIn(path_), 1);
    EXPECT_EQ(store.state(), HistoryState::Keeping);
    EXPECT_TRUE(store.pendingRuns().empty());
}

// A history of 20 runs of 100 presses whose first leaf page of presses is overwritten: what a
// new run writes (the last leaf, the summaries) and what the opening checks do not meet it.
std::string damagedFirstLeafBytes(const fs::path& folder) {
    const fs::path file = folder / "leaf.db";
    {
        HistoryStore store(file);
        store.open(now, tokyo);
        std::vector<RecordedPress> presses;
        for (std::int64_t i = 0; i < 100; ++i) presses.push_back(miss('A', std::to_string(i), 0.5, i * 10));
        for (int r = 0; r < 20; ++r)
            static_cast<void>(store.keepRun(makeRun(PracticeMode::Timed, now - (r + 1) * hourMs, tokyo, presses)));
    }
    const std::int64_t root = integerIn(file, "SELECT rootpage FROM sqlite_master WHERE name = 'presses'");
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])); };
    const std::size_t rootAt = 4096 * static_cast<std::size_t>(root - 1);
    EXPECT_EQ(byte(rootAt), 2u) << "the presses' root is an interior page";
    const std::size_t firstCell = rootAt + (byte(rootAt + 12) << 8 | byte(rootAt + 13));
    const std::size_t leaf =
        byte(firstCell) << 24 | byte(firstCell + 1) << 16 | byte(firstCell + 2) << 8 | byte(firstCell + 3);
    for (std::size_t i = 4096 * (leaf - 1); i < 4096 * leaf; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

HistoryDamage checkWhole(const fs::path& file) {
    HistoryCheck check(file);
    while (!check.ended()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return check.damage().value_or(HistoryDamage{{}, "none"});
}

// The whole file's check finds damage in the presses, which the opening does not look at: the
// file is set aside as at the opening, and this start's runs, the one already written to the
// damaged file too, go to a new history.
TEST_F(HistoryStoreTest, DamageFoundByTheWholeCheckSetsTheFileAsideAndKeepsThisStartsRuns) {
    EXPECT_EQ(checkWhole(path_).reason, "none") << "no file";
    { static_cast<void>(openStore().keepRun(shortRun(now - dayMs))); }
    EXPECT_EQ(checkWhole(path_).reason, "none") << "a whole file";

    writeBytes(path_, damagedFirstLeafBytes(folder_));
    HistoryStore store(path_);
    EXPECT_TRUE(store.open(now, tokyo).message.ok());
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok());
    EXPECT_EQ(runsIn(path_), 21);
    const HistoryDamage damage = checkWhole(path_);
    ASSERT_NE(damage.reason, "none");

    const auto message = store.setAsideDamaged(damage.file, damage.reason, now + hourMs, tokyo);
    ASSERT_FALSE(message.ok());
    EXPECT_NE(message.failure().words().find("「History.db.damaged-20261214-000000」"), std::string::npos)
        << message.failure().words();
    EXPECT_EQ(runsIn(path_), 1) << "the run written to the damaged file";
    EXPECT_EQ(store.state(), HistoryState::Keeping);
    EXPECT_TRUE(store.keepRun(shortRun(now + 1)).ok()) << "one message";
    EXPECT_EQ(runsIn(path_), 2);
    EXPECT_EQ(store.overview(HistoryPeriod::All, now, tokyo).totals.runs, 2);
    // Damage found in a file the store no longer has open changes nothing.
    EXPECT_TRUE(store.setAsideDamaged(damage.file, damage.reason, now + hourMs, tokyo).ok());
    EXPECT_EQ(runsIn(path_), 2);
}

// Another program holds the file's lock: the runs wait and reach the file once it is free.
TEST_F(HistoryStoreTest, RunsWaitWhileTheFileIsLockedAndAreWrittenLater) {
    { static_cast<void>(openStore().keepRun(shortRun(now - dayMs))); }
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadWrite);
    auto& other = std::get<SqliteDatabase>(opened);
    ASSERT_FALSE(other.execute("BEGIN EXCLUSIVE"));

    HistoryStore store(path_);
    const HistoryOpening opening = store.open(now, tokyo);
    EXPECT_EQ(opening.state, HistoryState::Waiting);
    ASSERT_FALSE(opening.message.ok());
    EXPECT_NE(opening.message.failure().words().find("ほかのプログラムが使っています"), std::string::npos);
    EXPECT_TRUE(store.keepRun(shortRun(now)).ok());
    EXPECT_EQ(store.pendingRuns().size(), 1u);

    ASSERT_FALSE(other.execute("COMMIT"));
    EXPECT_TRUE(store.keepRun(shortRun(now + hourMs)).ok());
    EXPECT_TRUE(store.pendingRuns().empty());
    EXPECT_EQ(store.state(), HistoryState::Keeping);
    EXPECT_EQ(runsIn(path_), 3);
    EXPECT_EQ(store.overview(HistoryPeriod::All, now, tokyo).totals.runs, 3);
}

// What lies at the path is changed while the store has the file open: the next run goes to
// what the path names now, opened as at a start; a file moved away keeps what it held.
struct ChangedPathCase {
    const char* name;
    std::function<void(const fs::path& file)> change;
    const char* message;      // a part of the message; empty for none
    std::int64_t runsAtPath;  // after the second run
    std::int64_t runsMoved;   // in the file moved away, when there is one
};

const ChangedPathCase changedPaths[] = {
    {"ReplacedByACopy",
     [](const fs::path& f) {
         fs::copy_file(f, f.parent_path() / "copy");
         fs::rename(f.parent_path() / "copy", f);
     },
     "", 2, -1},
    {"MovedAway", [](const fs::path& f) { fs::rename(f, f.parent_path() / "moved.db"); }, "", 1, 1},
    {"ReplacedByGarbage",
     [](const fs::path& f) {
         std::ofstream(f.parent_path() / "copy", std::ios::binary) << std::string(8192, 'x');
         fs::rename(f.parent_path() / "copy", f);
     },
     "History.db.damaged-20261214-000001", 1, -1},
};

class HistoryChangedPath : public HistoryStoreTest, public ::testing::WithParamInterface<ChangedPathCase> {};

TEST_P(HistoryChangedPath, TheNextRunGoesToWhatThePathNamesNow) {
    const ChangedPathCase& c = GetParam();
    HistoryStore store = openStore();
    EXPECT_TRUE(store.keepRun(shortRun(now - dayMs)).ok());
    c.change(path_);

    const auto message = store.keepRun(shortRun(now + hourMs));  // ends 2026-12-14 00:00:01 in Tokyo
    if (*c.message == '\0') {
        EXPECT_TRUE(message.ok()) << message.failure().words();
    } else {
        ASSERT_FALSE(message.ok());
        EXPECT_NE(message.failure().words().find(c.message), std::string::npos) << message.failure().words();
    }
    EXPECT_EQ(store.state(), HistoryState::Keeping);
    EXPECT_TRUE(store.pendingRuns().empty());
    EXPECT_EQ(runsIn(path_), c.runsAtPath);
    if (c.runsMoved >= 0) {
        EXPECT_EQ(runsIn(folder_ / "moved.db"), c.runsMoved);
    }
    EXPECT_TRUE(store.keepRun(shortRun(now + 2 * hourMs)).ok());
    EXPECT_EQ(runsIn(path_), c.runsAtPath + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryChangedPath, ::testing::ValuesIn(changedPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program reading the file holds it for as long as it likes: a run's end waits for it a
// moment only, the run waits in memory, and reaches the file once the reader lets go.
TEST_F(HistoryStoreTest, ARunEndWaitsForAReaderAMomentOnly) {
    HistoryStore store = openStore();
    EXPECT_TRUE(store.keepRun(shortRun(now - dayMs)).ok());
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& reader = std::get<SqliteDatabase>(opened);
    ASSERT_FALSE(reader.execute("BEGIN; SELECT count(*) FROM runs;"));

    const auto before = std::chrono::steady_clock::now();
    const auto message = store.keepRun(shortRun(now));
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::milliseconds(600)) << "the run's end waited for the reader";
    ASSERT_FALSE(message.ok());
    EXPECT_NE(message.failure().words().find("ほかのプログラムが使っています"), std::string::npos)
        << message.failure().words();
    EXPECT_EQ(store.pendingRuns().size(), 1u);

    ASSERT_FALSE(reader.execute("COMMIT"));
    EXPECT_TRUE(store.keepRun(shortRun(now + 1)).ok());
    EXPECT_TRUE(store.pendingRuns().empty());
    EXPECT_EQ(runsIn(path_), 3);
}

// ---- Cases a child process shows: permissions (dropped to "nobody" when run as root, who
// may read and write anything) and a file-size limit ------------------------------------------

// Makes `folder` the user's own, then the user "nobody" when running as root.
void dropRoot(const fs::path& folder) {
    if (geteuid() != 0) return;
    if (chown(folder.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        std::fputs("cannot become nobody\n", stderr);
        std::_Exit(2);
    }
}

using HistoryStoreDeathTest = HistoryStoreTest;

TEST_F(HistoryStoreDeathTest, AnUnreadableFileKeepsRunsInMemoryUntilItCanBeRead) {
    EXPECT_EXIT(
        {
            dropRoot(folder_);
            HistoryStore first(path_);
            first.open(now, tokyo);
            static_cast<void>(first.keepRun(shortRun(now - dayMs)));
            fs::permissions(path_, fs::perms::none);
            if (access(path_.c_str(), R_OK) == 0) std::_Exit(0);  // no way to make it unreadable here
            HistoryStore store(path_);
            const HistoryOpening opening = store.open(now, tokyo);
            expectInChild(opening.state == HistoryState::Waiting, "waiting");
            expectInChild(
                !opening.message.ok() && opening.message.failure().words().find("開けません") != std::string::npos,
                !opening.message.ok() ? opening.message.failure().words() : "no message");
            static_cast<void>(store.keepRun(shortRun(now)));
            expectInChild(store.overview(HistoryPeriod::All, now, tokyo).totals.runs == 1, "only this start's run");
            fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
            expectInChild(store.keepRun(shortRun(now + 1)).ok(), "no second message");
            expectInChild(store.pendingRuns().empty(), "written once readable");
            expectInChild(store.overview(HistoryPeriod::All, now, tokyo).totals.runs == 3, "all three runs");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HistoryStoreDeathTest, AFolderThatRefusesWritesKeepsRunsInMemoryAndShowsTheFile) {
    EXPECT_EXIT(
        {
            dropRoot(folder_);
            {
                HistoryStore first(path_);
                first.open(now, tokyo);
                static_cast<void>(first.keepRun(shortRun(now - dayMs)));
            }
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            if (access(folder_.c_str(), W_OK) == 0) std::_Exit(0);
            const std::string before = bytesOf(path_);
            HistoryStore store(path_);
            const HistoryOpening opening = store.open(now, tokyo);
            expectInChild(opening.state == HistoryState::Waiting, "waiting");
            expectInChild(!opening.message.ok() && opening.message.failure().words().find(
                                                       "これまでの記録は表示できます") != std::string::npos,
                          !opening.message.ok() ? opening.message.failure().words() : "no message");
            expectInChild(store.keepRun(shortRun(now)).ok(), "no second message");
            expectInChild(store.overview(HistoryPeriod::All, now, tokyo).totals.runs == 2, "the file's and this one");
            expectInChild(bytesOf(path_) == before, "file untouched");
            const auto lost = store.flush();
            expectInChild(
                !lost.ok() && lost.failure().words().find("1回分の練習の記録は失われます") != std::string::npos,
                !lost.ok() ? lost.failure().words() : "no message at the end");
            fs::permissions(folder_, fs::perms::owner_all);
            expectInChild(store.flush().ok() && store.pendingRuns().empty(), "written once the folder takes it");
            expectInChild(runsIn(path_) == 2, "two runs in the file");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A file-size limit (binding root too) stops a write half-way: the file is left without the
// run, which waits and is written once the limit is lifted.
TEST_F(HistoryStoreDeathTest, AWriteStoppedByAFileSizeLimitLeavesNoHalfRun) {
    { static_cast<void>(openStore().keepRun(shortRun(now - dayMs))); }
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            HistoryStore store(path_);
            expectInChild(store.open(now, tokyo).state == HistoryState::Keeping, "opened");
            rlimit unlimited{};
            getrlimit(RLIMIT_FSIZE, &unlimited);
            rlimit limit = unlimited;
            limit.rlim_cur = static_cast<rlim_t>(fs::file_size(path_));
            setrlimit(RLIMIT_FSIZE, &limit);
            std::vector<RecordedPress> presses;
            presses.reserve(3000);
            for (std::int64_t i = 0; i < 3000; ++i) presses.push_back(miss('A', std::to_string(i), 0.5, i * 10));
            const auto error = store.keepRun(makeRun(PracticeMode::Timed, now, tokyo, presses));
            const auto again = store.keepRun(shortRun(now + 1));
            setrlimit(RLIMIT_FSIZE, &unlimited);
            expectInChild(!error.ok() && error.failure().words().find("保存できません") != std::string::npos,
                          !error.ok() ? error.failure().words() : "no message");
            expectInChild(again.ok(), "one message");
            expectInChild(store.pendingRuns().size() == 2, "both wait");
            expectInChild(runsIn(path_) == 1 && integerIn(path_, "SELECT count(*) FROM presses") == 3,
                          "no half-written run");
            expectInChild(store.flush().ok(), "written at the end");
            expectInChild(runsIn(path_) == 3 && integerIn(path_, "SELECT count(*) FROM presses") == 3006,
                          "every press");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- A full disk: a small file system of the child's own (a tmpfs mounted on the test's folder
// in a mount namespace of its own, so root only; skipped where that is not allowed) -------------

// Mounts a tmpfs of `bytes` on `folder`, seen by this process alone.
bool mountSmallDisk(const fs::path& folder, std::size_t bytes) {
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
}

bool canMountSmallDisks(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) std::_Exit(mountSmallDisk(folder, 1 << 20) ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes the disk's room but `left` bytes with a file "filler" (removed to give the room back).
void fillUpTo(const fs::path& folder, std::uintmax_t left) {
    const std::uintmax_t available = fs::space(folder).available;
    expectInChild(available > left, "room to fill");
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (std::uintmax_t written = 0; written + block.size() <= available - left; written += block.size())
        filler << block;
}

class HistoryFullDiskTest : public HistoryStoreTest {
protected:
    void SetUp() override {
        HistoryStoreTest::SetUp();
        if (!canMountSmallDisks(folder_)) GTEST_SKIP() << "no tmpfs of the test's own here (needs root)";
    }
    static void expectUntouched(const fs::path& file, const std::string& before) {
        expectInChild(HistoryFolder::bytesOf(file) == before, "the file changed");
        expectInChild(!fs::exists(fs::path(file) += "-journal") || fs::file_size(fs::path(file) += "-journal") == 0,
                      "a journal left beside the file");
    }
};

TEST_F(HistoryFullDiskTest, AnOlderFileIsNotBroughtUpWithoutTheRoomForIt) {
    EXPECT_EXIT(
        {
            expectInChild(mountSmallDisk(folder_, 8 << 20), "mounted");
            expectInChild(!writeVersion1(path_, std::vector{shortRun(now - 2 * hourMs), shortRun(now - hourMs)}),
                          "a version-1 file");
            const std::string before = bytesOf(path_);
            fillUpTo(folder_, 512 << 10);
            HistoryStore store(path_);
            const HistoryOpening opening = store.open(now, tokyo);
            const std::string told = !opening.message.ok() ? opening.message.failure().words() : "no message";
            expectInChild(opening.state == HistoryState::Waiting, "waiting");
            expectInChild(told.find("を新しい版の形に書き換えるには、あと ") != std::string::npos &&
                              told.find(" KB の空きが「" + folder_.string() + "」に必要です") != std::string::npos,
                          told);
            expectInChild(store.keepRun(shortRun(now)).ok(), "one message");
            expectInChild(store.overview(HistoryPeriod::All, now, tokyo).totals.runs == 3, "the file's runs shown");
            expectUntouched(path_, before);
            fs::remove(folder_ / "filler");
            expectInChild(store.keepRun(shortRun(now + 1)).ok(), "written once there is room");
            expectInChild(store.pendingRuns().empty() && runsIn(path_) == 4, "all four runs in the file");
            expectInChild(integerIn(path_, "PRAGMA user_version") == historySchemaVersion, "brought up");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HistoryFullDiskTest, NoCopyBeforeAReplayWithoutTheRoomForIt) {
    EXPECT_EXIT(
        {
            expectInChild(mountSmallDisk(folder_, 16 << 20), "mounted");
            writeBytes(path_, validHistoryBytes(folder_));
            strayOfAnotherDatabase(folder_, "-journal", fs::path(path_) += "-journal");
            fs::remove(folder_ / "other.db");
            const std::string before = bytesOf(path_);
            const std::string journal = bytesOf(fs::path(path_) += "-journal");
            fillUpTo(folder_, 1 << 20);
            HistoryStore store(path_);
            const HistoryOpening opening = store.open(now, tokyo);
            const std::string told = !opening.message.ok() ? opening.message.failure().words() : "no message";
            expectInChild(opening.state == HistoryState::Waiting, "waiting");
            expectInChild(told.find("「History.db-journal」を読み込む前に写しを作るには、あと ") != std::string::npos,
                          told);
            expectInChild(bytesOf(path_) == before && bytesOf(fs::path(path_) += "-journal") == journal,
                          "the file and its journal as they were");
            expectInChild(recoveryCopiesBeside(path_).empty(), "no copy");
            fs::remove(folder_ / "filler");
            expectInChild(store.keepRun(shortRun(now)).ok(), "no second message");
            expectInChild(runsIn(path_) == 41, "the history and this run");
            expectInChild(recoveryCopiesBeside(path_).empty(), "the copy removed");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The copy made before a replay, cut short by a full disk, says so in the system's words (a
// copy through std::filesystem calls it "Input/output error") and leaves nothing behind.
TEST_F(HistoryFullDiskTest, ACopyThatRunsOutOfRoomSaysSoAndLeavesNothing) {
    EXPECT_EXIT(
        {
            expectInChild(mountSmallDisk(folder_, 8 << 20), "mounted");
            writeBytes(path_, validHistoryBytes(folder_));
            fillUpTo(folder_, 16 << 10);
            const auto made = makeRecoveryCopy(path_);
            expectInChild(!made.ok() && made.failure().words() == std::generic_category().message(ENOSPC),
                          !made.ok() ? made.failure().words() : "a copy made");
            expectInChild(folderEntries() == std::set<std::string>{"History.db", "filler"}, "something left");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A run's write that meets a full disk is told as a full disk, however SQLite met it.
TEST_F(HistoryFullDiskTest, AFullDiskIsToldAsAFullDisk) {
    EXPECT_EXIT(
        {
            expectInChild(mountSmallDisk(folder_, 8 << 20), "mounted");
            HistoryStore store(path_);
            expectInChild(store.open(now, tokyo).state == HistoryState::Keeping, "opened");
            fillUpTo(folder_, 16 << 10);
            std::vector<RecordedPress> presses;
            for (std::int64_t i = 0; i < 3000; ++i) presses.push_back(miss('A', std::to_string(i), 0.5, i * 10));
            const auto told = store.keepRun(makeRun(PracticeMode::Timed, now, tokyo, presses));
            expectInChild(!told.ok() && told.failure().words().find("ディスクがいっぱいです") != std::string::npos,
                          !told.ok() ? told.failure().words() : "no message");
            fs::remove(folder_ / "filler");
            expectInChild(store.flush().ok() && runsIn(path_) == 1, "written once there is room");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A kill in the middle of writing runs: the next start finds every run whole (SQLite rolls
// the cut transaction back from its journal) and the summaries in step with the presses.
TEST_F(HistoryStoreTest, AKillDuringAWriteLeavesWholeRuns) {
    { openStore(); }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HistoryStore store(path_);
        store.open(now, tokyo);
        std::vector<RecordedPress> presses;
        presses.reserve(3000);
        for (std::int64_t i = 0; i < 3000; ++i) presses.push_back(hit('K', 0.5, i * 10));
        for (std::int64_t r = 0;; ++r)
            static_cast<void>(store.keepRun(makeRun(PracticeMode::Timed, now + r, tokyo, presses)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    HistoryStore store = openStore();
    EXPECT_EQ(integerIn(path_, "SELECT count(*) FROM presses"), 3000 * runsIn(path_));
    EXPECT_EQ(integerIn(path_, "SELECT presses FROM key_totals WHERE asked = " + std::to_string(key('K'))),
              3000 * runsIn(path_));
    EXPECT_EQ(store.overview(HistoryPeriod::All, now, tokyo).totals.presses, 3000 * runsIn(path_));
    EXPECT_GT(runsIn(path_), 0);
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    EXPECT_EQ(std::get<std::string>(std::get<SqliteDatabase>(opened).queryText("PRAGMA integrity_check")), "ok");
}

}  // namespace
}  // namespace yubimaru
