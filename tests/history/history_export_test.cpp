#include "history/history_export.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "history/history_runs.h"
#include "history/history_schema.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Rows = std::vector<std::vector<std::string>>;

// 2026-12-14 10:00 in Tokyo.
constexpr std::int64_t now = dec13Utc + dayMs + hourMs;

// Reads RFC 4180 text: fields split by commas, rows ended by CR LF, a quoted field may hold
// commas, CR LF and doubled quotes. A bare LF or CR outside quotes is a fault.
Rows parseCsv(const std::string& text) {
    Rows rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(std::exchange(field, {}));
            rows.emplace_back();
            ++i;
        } else {
            EXPECT_TRUE(c != '\r' && c != '\n') << "a bare line end at byte " << i;
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "an open quote at the end";
    EXPECT_TRUE(rows.back().empty() && field.empty()) << "no CR LF after the last row";
    rows.pop_back();
    return rows;
}

// A history of many runs, written without waiting for the disk.
void writeQuickly(const fs::path& file, const std::vector<RecordedRun>& runs) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadWriteCreate);
    auto& db = std::get<SqliteDatabase>(opened);
    ASSERT_FALSE(migrateHistory(db, 0));
    ASSERT_FALSE(db.execute("PRAGMA synchronous = OFF"));
    for (const RecordedRun& run : runs) ASSERT_FALSE(writeRun(db, run));
}

// `count` timed runs a minute apart, going back from now.
std::vector<RecordedRun> runsOfTwoPresses(std::int64_t count) {
    std::vector<RecordedRun> runs;
    runs.reserve(static_cast<std::size_t>(count));
    for (std::int64_t r = 0; r < count; ++r) {
        runs.push_back(makeRun(PracticeMode::Timed, now - r * 60'000, tokyo, {hit('A', 1, 0), hit('B', 1, 9)}));
    }
    return runs;
}

class HistoryExportTest : public HistoryFolder {
protected:
    void SetUp() override {
        HistoryFolder::SetUp();
        target_ = folder_ / "yubimaru-20261214.csv";
    }

    // Keeps `runs` in a new history and exports `period` of it, with `pending` as runs not
    // yet in the file.
    Expected<CsvExportResult> exportRuns(const std::vector<RecordedRun>& runs, std::vector<RecordedRun> pending,
                                         HistoryPeriod period = HistoryPeriod::All,
                                         const CsvExportProgress& progress = {}) {
        HistoryStore store(path_);
        store.open(now, tokyo);
        for (const RecordedRun& run : runs) static_cast<void>(store.keepRun(run));
        return exportHistoryCsv({store.readableFile(), std::move(pending), period, now, tokyo, target_, std::nullopt},
                                PosixFileAccess(), progress);
    }

    fs::path target_;
};

TEST_F(HistoryExportTest, RowsAreQuotedDatedAndReadBack) {
    // Numbers with a comma as the decimal point, where the system has such a locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::vector<RecordedRun> runs = {
        makeRun(PracticeMode::Sequential, dec13Utc + 15 * hourMs - 1500, tokyo,
                {hit('6', 0.5, 0), miss('Y', ",", 1.25, 1499), miss('Y', "\"", 0.0005, 1500, false)}),
        makeRun(PracticeMode::Timed, dec13Utc + 15 * hourMs, tokyo,
                {miss('A', " ", 2, 1), miss('A', "\t", 2, 2), miss('A', "\r", 2, 3), hit('A', 12.3456, 61'001)}),
    };
    const std::vector<RecordedRun> pending = {
        makeRun(PracticeMode::WeakKeys, dec13Utc + 20 * hourMs, -300, {miss(',', ".", 0.75, 10), hit(',', 1, 20)})};
    auto result = exportRuns(runs, pending);
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(result.ok()) << result.failure().words();
    EXPECT_EQ(result.value().rows, 9);

    const std::string bytes = bytesOf(target_);
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("\",\""), std::string::npos) << "a pressed comma is written as \",\"";
    const Rows expected = {
        {"日時", "モード", "出題", "問題", "求めたキー", "入力", "正誤", "時間"},
        {"2026-12-13 23:59:58.500", "練習", "キー", "6", "6", "6", "○", "0.500"},
        {"2026-12-13 23:59:59.999", "練習", "キー", "Y", "Y", ",", "×", "1.250"},
        {"2026-12-14 00:00:00.000", "練習", "キー", "Y", "Y", "\"", "×", "0.001"},
        {"2026-12-14 00:00:00.001", "実践", "キー", "A", "A", "", "×", "2.000"},
        {"2026-12-14 00:00:00.002", "実践", "キー", "A", "A", "", "×", "2.000"},
        {"2026-12-14 00:00:00.003", "実践", "キー", "A", "A", "", "×", "2.000"},
        {"2026-12-14 00:01:01.001", "実践", "キー", "A", "A", "A", "○", "12.346"},
        // A run not yet in the file, made in New York (UTC-5).
        {"2026-12-13 15:00:00.010", "苦手克服", "キー", ",", ",", ".", "×", "0.750"},
        {"2026-12-13 15:00:00.020", "苦手克服", "キー", ",", ",", ",", "○", "1.000"},
    };
    EXPECT_EQ(parseCsv(bytes.substr(3)), expected);
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"History.db", "yubimaru-20261214.csv"}));
}

TEST_F(HistoryExportTest, APeriodHoldsTheRunsThatBeganInIt) {
    const std::vector<RecordedRun> runs = {
        makeRun(PracticeMode::Timed, dec13Utc + 15 * hourMs - 1, tokyo, {hit('A', 1, 0)}),  // 12-13 23:59:59.999
        makeRun(PracticeMode::Timed, dec13Utc + 15 * hourMs, tokyo, {hit('B', 1, 0), hit('C', 1, 5)}),
    };
    auto result = exportRuns(runs, {runs[0]}, HistoryPeriod::Today);
    ASSERT_TRUE(result.ok());
    const Rows rows = parseCsv(bytesOf(target_).substr(3));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][3], "B");
    EXPECT_EQ(rows[2][3], "C");
}

// A press of a かな or ことば run: the key asked (the guide's next key) and the key pressed,
// in the kana at `place` of `question`.
RecordedPress romaji(const std::string& question, int place, const std::string& kana, char asked, char pressed,
                     double seconds, std::int64_t sinceStartMs) {
    const bool hit = asked == pressed;
    return {
        JudgedPress{key(asked), key(pressed), std::string(1, pressed), hit, seconds, 0, !hit, question, place, kana},
        sinceStartMs};
}

// Runs of every kind, in the file and waiting in memory: each row says its kind, its question
// and the key asked; a kind given keeps that kind's rows only, and the progress counts them.
TEST_F(HistoryExportTest, RowsSayTheirKindAndAKindChoosesTheRuns) {
    const std::int64_t at = dec13Utc + 15 * hourMs;  // 2026-12-14 00:00 in Tokyo
    const std::vector<RecordedRun> runs = {
        // し typed "s", then K where the guide asked H (of "shi"), then "i" of "si"; then 、 by ",".
        runOfKind(QuestionKind::Kana,
                  makeRun(PracticeMode::Timed, at, tokyo,
                          {romaji("し", 0, "し", 'S', 'S', 0.5, 500), romaji("し", 0, "し", 'H', 'K', 0.25, 750),
                           romaji("し", 0, "し", 'I', 'I', 0.125, 875), romaji("、", 0, "、", ',', ',', 1, 1875)})),
        makeRun(PracticeMode::Sequential, at + 60'000, tokyo, {hit('A', 0.5, 500)}),
        runOfKind(QuestionKind::Words, makeRun(PracticeMode::WeakKeys, at + 120'000, tokyo,
                                               {romaji("がっこう", 0, "が", 'G', 'G', 0.5, 500),
                                                romaji("がっこう", 1, "っ", 'K', 'J', 0.25, 750),
                                                romaji("がっこう", 1, "っ", 'K', 'K', 0.25, 1000)})),
        // A sentence by its written form, each press at its place in the reading; a 検定 by its mode.
        runOfKind(QuestionKind::Sentences, makeRun(PracticeMode::Sequential, at + 240'000, tokyo,
                                                   {romaji("雨、\"大雨\"", 0, "あ", 'A', 'A', 0.5, 500),
                                                    romaji("雨、\"大雨\"", 1, "め", 'M', 'N', 0.25, 750)})),
        examRun(at + 300'000, 1, true, {romaji("今日は晴れ。", 0, "き", 'K', 'K', 0.5, 500)}),
    };
    const std::vector<RecordedRun> pending = {
        runOfKind(QuestionKind::Kana,
                  makeRun(PracticeMode::Sequential, at + 180'000, tokyo, {romaji("あ", 0, "あ", 'A', 'A', 2, 2000)}))};
    {
        HistoryStore store(path_);
        store.open(now, tokyo);
        for (const RecordedRun& run : runs) ASSERT_TRUE(store.keepRun(run).ok());
    }
    struct Case {
        std::optional<QuestionKind> kind;
        Rows rows;
    };
    const std::vector<std::string> header = {"日時", "モード", "出題", "問題", "求めたキー", "入力", "正誤", "時間"};
    const Rows kana = {
        {"2026-12-14 00:00:00.500", "実践", "かな", "し", "S", "S", "○", "0.500"},
        {"2026-12-14 00:00:00.750", "実践", "かな", "し", "H", "K", "×", "0.250"},
        {"2026-12-14 00:00:00.875", "実践", "かな", "し", "I", "I", "○", "0.125"},
        {"2026-12-14 00:00:01.875", "実践", "かな", "、", ",", ",", "○", "1.000"},
    };
    const Rows keys = {{"2026-12-14 00:01:00.500", "練習", "キー", "A", "A", "A", "○", "0.500"}};
    const Rows words = {
        {"2026-12-14 00:02:00.500", "苦手克服", "ことば", "がっこう", "G", "G", "○", "0.500"},
        {"2026-12-14 00:02:00.750", "苦手克服", "ことば", "がっこう", "K", "J", "×", "0.250"},
        {"2026-12-14 00:02:01.000", "苦手克服", "ことば", "がっこう", "K", "K", "○", "0.250"},
    };
    const Rows waiting = {{"2026-12-14 00:03:02.000", "練習", "かな", "あ", "A", "A", "○", "2.000"}};
    const Rows sentences = {
        {"2026-12-14 00:04:00.500", "練習", "文章", "雨、\"大雨\"", "A", "A", "○", "0.500"},
        {"2026-12-14 00:04:00.750", "練習", "文章", "雨、\"大雨\"", "M", "N", "×", "0.250"},
        {"2026-12-14 00:05:00.500", "検定", "文章", "今日は晴れ。", "K", "K", "○", "0.500"},
    };
    auto join = [&header](std::initializer_list<Rows> parts) {
        Rows all = {header};
        for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Case cases[] = {
        {std::nullopt, join({kana, keys, words, sentences, waiting})},
        {QuestionKind::Sentences, join({sentences})},
        {QuestionKind::Keys, join({keys})},
        {QuestionKind::Kana, join({kana, waiting})},
        {QuestionKind::Words, join({words})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind ? kindName(*c.kind) : "every kind");
        std::int64_t total = -1;
        const CsvExportRequest request{path_, pending, HistoryPeriod::All, now, tokyo, target_, c.kind};
        auto result = exportHistoryCsv(request, PosixFileAccess(), [&total](std::int64_t, std::int64_t all) {
            total = all;
            return true;
        });
        ASSERT_TRUE(result.ok()) << result.failure().words();
        const std::string bytes = bytesOf(target_);
        EXPECT_EQ(parseCsv(bytes.substr(3)), c.rows);
        EXPECT_EQ(result.value().rows, static_cast<std::int64_t>(c.rows.size() - 1));
        EXPECT_EQ(total, static_cast<std::int64_t>(c.rows.size() - 1));
        if (c.kind == QuestionKind::Kana) {
            EXPECT_NE(bytes.find(",、,\",\",\",\","), std::string::npos) << "a comma key is quoted";
        }
        if (c.kind == QuestionKind::Sentences) {
            EXPECT_NE(bytes.find(",\"雨、\"\"大雨\"\"\","), std::string::npos) << "a sentence's quotes are doubled";
        }
    }
}

// A run that waited in memory when the export took its copy, and reached the file before the
// export read it, is written once.
TEST_F(HistoryExportTest, APendingRunThatReachedTheFileIsWrittenOnce) {
    const std::vector<RecordedRun> runs = runsOfTwoPresses(3);
    auto result = exportRuns(runs, {runs[1]});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().rows, 6);
    EXPECT_EQ(parseCsv(bytesOf(target_).substr(3)).size(), 7u);
}

TEST_F(HistoryExportTest, WithoutAHistoryFileOnlyTheHeaderAndPendingRunsAreWritten) {
    auto result = exportHistoryCsv({std::nullopt, {}, HistoryPeriod::All, now, tokyo, target_, std::nullopt},
                                   PosixFileAccess(), {});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(bytesOf(target_), "\xEF\xBB\xBF" + std::string(csvHeader) + "\r\n");
}

// Progress reaches the whole count; a cancel at any report leaves no file behind.
TEST_F(HistoryExportTest, ProgressCountsTheRowsAndACancelLeavesNothing) {
    const std::vector<RecordedRun> runs = runsOfTwoPresses(600);
    writeQuickly(path_, runs);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    auto whole = exportHistoryCsv({path_, {}, HistoryPeriod::All, now, tokyo, target_, std::nullopt}, PosixFileAccess(),
                                  [&](std::int64_t done, std::int64_t total) {
                                      reports.emplace_back(done, total);
                                      return true;
                                  });
    ASSERT_TRUE(whole.ok());
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, std::int64_t{1200}));
    EXPECT_EQ(reports.back(), std::make_pair(std::int64_t{1200}, std::int64_t{1200}));
    fs::remove(target_);

    for (std::size_t cancelAt = 0; cancelAt < 2; ++cancelAt) {
        std::size_t calls = 0;
        auto result =
            exportHistoryCsv({path_, {}, HistoryPeriod::All, now, tokyo, target_, std::nullopt}, PosixFileAccess(),
                             [&](std::int64_t, std::int64_t) { return calls++ < cancelAt; });
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().code(), FailureCode::Cancelled);
        EXPECT_EQ(result.failure().words(), "書き出しを取り消しました。");
        EXPECT_EQ(folderEntries(), std::set<std::string>{"History.db"});
    }
}

TEST_F(HistoryExportTest, ATargetThatCannotBeWrittenIsReported) {
    target_ = folder_ / "gone" / "out.csv";
    auto result = exportRuns({makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 1, 0)})}, {});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.failure().words().find("gone/out.csv"), std::string::npos);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"History.db"});
}

// Rows missing where SQLite reports no damage (an overwritten page can do that): the export
// fails and leaves nothing, never a shorter file reported as written.
TEST_F(HistoryExportTest, ARunMissingPressesFailsTheExport) {
    writeQuickly(path_, runsOfTwoPresses(600));
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadWrite);
    ASSERT_FALSE(std::get<SqliteDatabase>(opened).execute("DELETE FROM presses WHERE run_id = 300 AND seq = 2"));
    auto result =
        exportHistoryCsv({path_, {}, HistoryPeriod::All, now, tokyo, target_, std::nullopt}, PosixFileAccess(), {});
    ASSERT_FALSE(result.ok()) << result.value().rows << " rows";
    EXPECT_NE(result.failure().words().find("記録の一部が欠けています"), std::string::npos) << result.failure().words();
    EXPECT_EQ(folderEntries(), std::set<std::string>{"History.db"});
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another user who can write into the folder plants a link where the unfinished file would be.
TEST_F(HistoryExportTest, ALinkPlantedBesideTheTargetIsLeftAloneAndLongNamesWork) {
    const fs::path victim = folder_ / "victim";
    std::ofstream(victim) << "victim";
    for (const std::string& name : {std::string("yubimaru-20261214.csv"), std::string(246, 'x') + ".csv"}) {
        SCOPED_TRACE(name.size());
        target_ = folder_ / name;
        const fs::path planted = fs::path(target_) += ".yubimaru-part";
        const bool plantable = planted.filename().string().size() <= 255;
        if (plantable) fs::create_symlink(victim, planted);
        auto result = exportRuns({makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 1, 0)})}, {});
        ASSERT_TRUE(result.ok()) << result.failure().words();
        EXPECT_EQ(result.value().rows, 1);
        EXPECT_EQ(contentOf(victim), "victim");
        EXPECT_NE(contentOf(target_).find("○"), std::string::npos);
        fs::remove(target_);
        if (plantable) {
            EXPECT_TRUE(fs::is_symlink(planted));
            fs::remove(planted);
        }
        fs::remove(path_);
    }
}

TEST_F(HistoryExportTest, TheWrittenFileKeepsTheReplacedFilesPermissions) {
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);
    struct Case {
        const char* label;
        std::optional<mode_t> before;  // the file at the target, if any
        mode_t after;
    };
    const Case cases[] = {
        {"a private file", 0600, 0600},
        {"a file its group reads", 0640, 0640},
        {"a new file", std::nullopt, 0666 & ~umaskNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.before) {
            std::ofstream(target_) << "old";
            ASSERT_EQ(::chmod(target_.c_str(), *c.before), 0);
        }
        auto result = exportRuns({makeRun(PracticeMode::Timed, now, tokyo, {hit('A', 1, 0)})}, {});
        ASSERT_TRUE(result.ok()) << result.failure().words();
        struct stat written {};
        ASSERT_EQ(::stat(target_.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.after);
        EXPECT_NE(contentOf(target_), "old");
        fs::remove(target_);
        fs::remove(path_);
    }
}

using HistoryExportDeathTest = HistoryExportTest;

// A file-size limit (a full disk for the export) half-way: an error, and nothing left.
TEST_F(HistoryExportDeathTest, AWriteFailingHalfwayLeavesNothing) {
    const std::vector<RecordedRun> runs = runsOfTwoPresses(2000);
    writeQuickly(path_, runs);
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t{64} * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            auto result = exportHistoryCsv({path_, {}, HistoryPeriod::All, now, tokyo, target_, std::nullopt},
                                           PosixFileAccess(), {});
            std::fputs(!result.ok() ? result.failure().words().c_str() : "written", stderr);
            std::_Exit(!result.ok() && folderEntries() == std::set<std::string>{"History.db"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "を書き出せません（File too large）");
}

}  // namespace
}  // namespace yubimaru
