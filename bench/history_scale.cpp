// "History.db" after five years of heavy use: 100 runs a day of 40 questions (keys, and one
// run in five kana or words typed in romaji), with 5–10 % misses, some of them silenced by the
// burst rule. Prints the file's size, the time to open it (and to open and bring up the same
// history written by version 1), to write one run through HistoryStore (synchronous=FULL), to
// check the whole file, to read the weak-key weights' input and to weigh the kana from theirs,
// the overview of each period (of every kind of run, of キー runs, of かな runs), and a CSV
// export of everything.
//
//   history_scale [work folder]     (default: history_scale.work in the current folder)
//
// The five-year file and its version-1 copy are built once into the work folder (without
// waiting for the disk) and reused; every measurement runs on a fresh copy of them.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "history/history_check.h"
#include "history/history_export.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/version1_history.h"
#include "platform/posix_file_access.h"
#include "practice/kana_walk.h"
#include "practice/romaji_judge.h"
#include "practice/weak_kana.h"

namespace {

using namespace yubimaru;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int years = 5;
constexpr int days = years * 365 + 1;
constexpr int runsPerDay = 100;
constexpr int questions = 40;
constexpr int tokyo = 540;
// 2026-12-14 00:00 in Tokyo: the history ends the evening before.
constexpr std::int64_t endMs = 1'797'120'000'000 + 15 * 3'600'000LL;
constexpr std::int64_t dayMs = 86'400'000;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs as a learner makes them: each key has its own speed and error rate, improving slowly.
class Learner {
public:
    explicit Learner(unsigned seed) : random_(seed) {
        for (int k = 0; k < keyCount; ++k) {
            speed_[k] = 0.45 + uniform() * 0.6;
            missRate_[k] = 0.03 + uniform() * 0.08;
        }
    }

    RecordedRun run(std::int64_t startedMs) {
        const double roll = uniform();
        const PracticeMode mode =
            roll < 0.1 ? PracticeMode::Sequential : (roll < 0.3 ? PracticeMode::WeakKeys : PracticeMode::Timed);
        const double kindRoll = uniform();
        const QuestionKind kind = mode == PracticeMode::Sequential || kindRoll < 0.8
                                      ? QuestionKind::Keys
                                      : (kindRoll < 0.95 ? QuestionKind::Kana : QuestionKind::Words);
        const int count = mode == PracticeMode::Sequential ? keyCount : questions;
        RecordedRun run;
        run.opening = RunOpening{mode, static_cast<std::int16_t>(count), 0, kind};
        run.startedMs = startedMs;
        run.utcOffsetMinutes = tokyo;
        std::int64_t at = 0;
        for (int q = 0; q < count; ++q) {
            if (kind == QuestionKind::Keys) {
                answerKey(mode == PracticeMode::Sequential ? practiceKey(q + 1) : 0, run, at);
            } else {
                answerRomaji(kind, run, at);
            }
        }
        run.closing = RunClosing{mode, uniform() > 0.05, mode == PracticeMode::Sequential ? 0 : at / 1000.0,
                                 static_cast<std::int16_t>(count), kind};
        for (double& s : speed_) s *= 0.99995;
        return run;
    }

private:
    // One key question: `asked`, or a key drawn unlike the last one when it is 0.
    void answerKey(KeyIndex asked, RecordedRun& run, std::int64_t& at) {
        while (asked == 0 || asked == last_) asked = static_cast<KeyIndex>(1 + random_() % keyCount);
        last_ = asked;
        const int k = asked - 1;
        double asking = 0;
        while (uniform() < missRate_[k]) {
            const bool outside = uniform() < 0.15;
            const KeyIndex pressed = outside ? 0 : neighbour(asked);
            asking += speed_[k] * (0.5 + uniform());
            at += static_cast<std::int64_t>(asking * 1000);
            run.presses.push_back({JudgedPress{asked, pressed, outside ? std::string(";") : charOfKey(pressed), false,
                                               asking, 0, uniform() < 0.8},
                                   at});
        }
        asking += speed_[k] * (0.7 + 0.6 * uniform());
        at += static_cast<std::int64_t>(asking * 1000);
        run.presses.push_back({JudgedPress{asked, asked, charOfKey(asked), true, asking, 0, false}, at});
    }

    // One kana or word typed as the guide spells it, each key with its own speed and misses.
    void answerRomaji(QuestionKind kind, RecordedRun& run, std::int64_t& at) {
        static constexpr std::string_view words[] = {"がっこう", "しんぶん", "きんえん",   "コーヒー", "でんしゃ",
                                                     "ともだち", "きょう",   "ありがとう", "じかん",   "ちゃわん"};
        const auto walk = kanaWalk();
        const std::string question(kind == QuestionKind::Kana ? walk[random_() % walk.size()]
                                                              : words[random_() % std::size(words)]);
        auto judge = RomajiJudge::forQuestion(question);
        double asking = 0;
        while (!judge->answered()) {
            const KeyIndex key = judge->nextKey();
            const int place = judge->nextPlace();
            const std::string kana =
                kind == QuestionKind::Kana ? question : judge->kana()[static_cast<std::size_t>(place)];
            const int k = key - 1;
            while (uniform() < missRate_[k]) {
                const KeyIndex pressed = neighbour(key);
                asking = speed_[k] * (0.5 + uniform());
                at += static_cast<std::int64_t>(asking * 1000);
                run.presses.push_back({JudgedPress{key, pressed, charOfKey(pressed), false, asking, 0, uniform() < 0.8,
                                                   question, place, kana},
                                       at});
            }
            asking = speed_[k] * (0.7 + 0.6 * uniform());
            at += static_cast<std::int64_t>(asking * 1000);
            run.presses.push_back(
                {JudgedPress{key, key, charOfKey(key), true, asking, 0, false, question, place, kana}, at});
            judge->press(key);
        }
    }

    double uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    KeyIndex neighbour(KeyIndex asked) {
        const auto other = static_cast<KeyIndex>(asked + (random_() % 2 == 0 ? 1 : -1));
        return other < 1 || other > keyCount ? static_cast<KeyIndex>(1 + random_() % keyCount) : other;
    }

    std::mt19937 random_;
    KeyIndex last_ = 0;
    double speed_[keyCount] = {};
    double missRate_[keyCount] = {};
};

std::int64_t runsExpected() { return std::int64_t{days} * runsPerDay; }

std::string schemaOf(SqliteDatabase& db) {
    auto schema = db.queryText("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)");
    return std::holds_alternative<std::string>(schema) ? std::get<std::string>(schema) : std::string();
}

// A cached file is used when it holds every run, kana runs among them, and the tables of this
// build.
bool cacheIsWhole(const fs::path& cache) {
    if (!fs::exists(cache)) return false;
    auto opened = SqliteDatabase::open(cache, SqliteDatabase::Access::ReadOnly);
    auto fresh = SqliteDatabase::open(":memory:", SqliteDatabase::Access::ReadWriteCreate);
    if (!std::holds_alternative<SqliteDatabase>(opened) || !std::holds_alternative<SqliteDatabase>(fresh)) return false;
    auto& db = std::get<SqliteDatabase>(opened);
    auto& current = std::get<SqliteDatabase>(fresh);
    if (migrateHistory(current, 0) || schemaOf(db) != schemaOf(current)) return false;
    auto runs = db.queryInteger("SELECT count(*) FROM runs");
    auto kana = db.queryInteger("SELECT EXISTS (SELECT 1 FROM presses WHERE kana <> '')");
    return std::holds_alternative<std::int64_t>(runs) && std::get<std::int64_t>(runs) == runsExpected() &&
           std::holds_alternative<std::int64_t>(kana) && std::get<std::int64_t>(kana) == 1;
}

bool buildCache(const fs::path& cache) {
    fs::remove(cache);
    const auto start = Clock::now();
    auto opened = SqliteDatabase::open(cache, SqliteDatabase::Access::ReadWriteCreate);
    auto& db = std::get<SqliteDatabase>(opened);
    if (migrateHistory(db, 0) || db.execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -400000")) return false;
    Learner learner(2026);
    for (int d = 0; d < days; ++d) {
        const std::int64_t dayStart = endMs - std::int64_t{days - d} * dayMs;
        std::vector<RecordedRun> day;
        day.reserve(runsPerDay);
        for (int r = 0; r < runsPerDay; ++r) {
            // From 8:00 to 22:00, one run every 8.4 minutes.
            day.push_back(learner.run(dayStart + 8 * 3'600'000LL + r * 504'000LL));
        }
        if (auto failure = writeRuns(db, day)) {
            std::fprintf(stderr, "%s\n", failure->text.c_str());
            return false;
        }
    }
    std::printf("built the five-year file in %.1f s\n", msSince(start) / 1000);
    return true;
}

// A cached version-1 copy is used when it holds every run.
bool version1CacheIsWhole(const fs::path& cache) {
    if (!fs::exists(cache)) return false;
    auto opened = SqliteDatabase::open(cache, SqliteDatabase::Access::ReadOnly);
    if (!std::holds_alternative<SqliteDatabase>(opened)) return false;
    auto& db = std::get<SqliteDatabase>(opened);
    auto version = db.queryInteger("PRAGMA user_version");
    auto runs = db.queryInteger("SELECT count(*) FROM runs");
    return std::holds_alternative<std::int64_t>(version) && std::get<std::int64_t>(version) == 1 &&
           std::holds_alternative<std::int64_t>(runs) && std::get<std::int64_t>(runs) == runsExpected();
}

// The five years as version 1 left them, opened by the store: the step to the current version
// in one transaction, with full syncs, as the program does it once after its window is painted.
bool measureMigration(const fs::path& work, const fs::path& cache) {
    const fs::path version1 = work / "five-years-version1.db";
    if (!version1CacheIsWhole(version1)) {
        fs::remove(version1);
        const auto start = Clock::now();
        if (auto failure = testing::copyAsVersion1(cache, version1)) {
            std::fprintf(stderr, "%s\n", failure->text.c_str());
            return false;
        }
        std::printf("copied the five-year file as version 1 in %.1f s\n", msSince(start) / 1000);
    }
    const fs::path file = work / "History.db";
    fs::copy_file(version1, file, fs::copy_options::overwrite_existing);
    sync();
    const double before = static_cast<double>(fs::file_size(file)) / 1e6;
    const auto opening = Clock::now();
    HistoryOpening opened = HistoryStore(file).open(endMs, tokyo);
    const double ms = msSince(opening);
    std::printf("open of the version-1 file, brought up to version %d: %.1f ms (%.1f MB, then %.1f MB)%s\n",
                historySchemaVersion, ms, before, static_cast<double>(fs::file_size(file)) / 1e6,
                !opened.message.ok() ? (" — " + opened.message.failure().words()).c_str() : "");
    fs::remove(file);
    return opened.state == HistoryState::Keeping;
}

struct Timing {
    double first = 0;
    double median = 0;
};

template <typename Work>
Timing timeIt(int rounds, Work work) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(msSince(start));
    }
    Timing timing{ms.front(), 0};
    std::sort(ms.begin(), ms.end());
    timing.median = ms[ms.size() / 2];
    return timing;
}

int measure(const fs::path& work) {
    fs::create_directories(work);
    const fs::path cache = work / "five-years.db";
    const fs::path file = work / "History.db";
    if (!cacheIsWhole(cache) && !buildCache(cache)) {
        std::fprintf(stderr, "could not build %s\n", cache.c_str());
        return 1;
    }
    if (!measureMigration(work, cache)) return 1;
    fs::copy_file(cache, file, fs::copy_options::overwrite_existing);
    // The copy on the disk first: its write-back would otherwise hold up the runs' syncs.
    sync();
    std::printf("file: %.1f MB (%lld runs over %d days)\n", static_cast<double>(fs::file_size(file)) / 1e6,
                static_cast<long long>(runsExpected()), days);

    HistoryStore store(file);
    const auto opening = Clock::now();
    const HistoryOpening opened = store.open(endMs, tokyo);
    std::printf("open (header and quick check of the summaries): %.1f ms%s\n", msSince(opening),
                !opened.message.ok() ? (" — " + opened.message.failure().words()).c_str() : "");

    Learner learner(7);
    std::vector<double> writes;
    for (std::int64_t i = 0; i < 200; ++i) {
        RecordedRun run = learner.run(endMs + i * 60'000);
        const auto start = Clock::now();
        if (const Status kept = store.keepRun(std::move(run)); !kept.ok())
            std::printf("write failed: %s\n", kept.failure().words().c_str());
        writes.push_back(msSince(start));
    }
    std::sort(writes.begin(), writes.end());
    std::printf("write one run (synchronous=FULL, 200 runs): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                writes[writes.size() / 2], writes[writes.size() * 99 / 100], writes.back());

    const auto checking = Clock::now();
    {
        HistoryCheck check(file);
        while (!check.ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::printf("quick check of the whole file (on its own thread after start): %.1f ms%s\n", msSince(checking),
                    check.damage() ? (" — " + check.damage()->reason).c_str() : "");
    }

    const std::int64_t now = endMs + 4 * 3'600'000LL;
    std::size_t presses = 0;
    const Timing recent = timeIt(5, [&] {
        const KeyHistory history = store.recentPresses(now);
        presses = 0;
        for (const auto& key : history.keys) presses += key.size();
    });
    std::printf("weak-key input (latest %zu presses of each key, %zu in all): first %.1f ms, median %.1f ms\n",
                KeyHistory::recentLimit, presses, recent.first, recent.median);

    std::size_t kanaCount = 0;
    presses = 0;
    const Timing kanaRecent = timeIt(5, [&] {
        const KanaHistory history = store.recentKanaPresses(now);
        kanaCount = history.kana.size();
        presses = 0;
        for (const auto& [kana, list] : history.kana) presses += list.size();
    });
    std::printf("kana input (latest %zu presses of each of %zu kana, %zu in all): first %.1f ms, median %.1f ms\n",
                KeyHistory::recentLimit, kanaCount, presses, kanaRecent.first, kanaRecent.median);
    const Timing kanaWeights = timeIt(5, [&] { static_cast<void>(weakKanaWeights(store.recentKanaPresses(now))); });
    std::printf("kana weights (their input and the weights of the kana walk): first %.1f ms, median %.1f ms\n",
                kanaWeights.first, kanaWeights.median);

    const std::pair<HistoryPeriod, const char*> periods[] = {{HistoryPeriod::Today, "today"},
                                                             {HistoryPeriod::SevenDays, "7 days"},
                                                             {HistoryPeriod::ThirtyDays, "30 days"},
                                                             {HistoryPeriod::All, "all"}};
    // Every run of the file asks keys: キー reads them all through the kind filter, かな none.
    const std::pair<std::optional<QuestionKind>, const char*> kinds[] = {
        {std::nullopt, "すべて"}, {QuestionKind::Keys, "キー"}, {QuestionKind::Kana, "かな"}};
    for (const auto& period : periods) {
        for (const auto& kind : kinds) {
            std::size_t runs = 0;
            const Timing timing =
                timeIt(5, [&] { runs = store.overview(period.first, now, tokyo, kind.first).runs.size(); });
            std::printf("overview %-8s %s (%zu runs): first %.1f ms, median %.1f ms\n", period.second, kind.second,
                        runs, timing.first, timing.median);
        }
    }

    const fs::path csv = work / "all.csv";
    const auto exporting = Clock::now();
    auto exported =
        exportHistoryCsv({store.readableFile(), store.pendingRuns(), HistoryPeriod::All, now, tokyo, csv, std::nullopt},
                         PosixFileAccess(), [](std::int64_t, std::int64_t) { return true; });
    const double seconds = msSince(exporting) / 1000;
    if (!exported.ok()) {
        std::printf("export failed: %s\n", exported.failure().words().c_str());
        return 1;
    }
    const double mb = static_cast<double>(fs::file_size(csv)) / 1e6;
    std::printf("CSV export of all: %lld rows, %.1f MB in %.1f s (%.1f MB/s)\n",
                static_cast<long long>(exported.value().rows), mb, seconds, mb / seconds);
    fs::remove(csv);
    fs::remove(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return measure(argc > 1 ? fs::path(argv[1]) : fs::path("history_scale.work"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_scale: %s\n", error.what());
        return 1;
    }
}
