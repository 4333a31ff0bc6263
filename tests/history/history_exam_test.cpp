// Runs of sentences and the 検定 in "History.db": kept with their figures and read back (the
// run, its presses, the records' overview through the store and on a connection of its own),
// and the best 検定 of each time, from the file and from this start's runs not yet in it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/best_exam.h"
#include "history/history_keeper.h"
#include "history/history_runs.h"
#include "history/history_store.h"
#include "history/overview_reader.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// 2026-12-13 14:00 UTC, 23:00 in Tokyo.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

// A press of a sentence: at `place` of its reading, in the kana there.
RecordedPress ofSentence(const std::string& sentence, int place, const std::string& kana, char asked, char pressed,
                         std::int64_t sinceStartMs) {
    RecordedPress press =
        asked == pressed ? hit(asked, 0.25, sinceStartMs) : miss(asked, std::string(1, pressed), 0.25, sinceStartMs);
    return inKana(press, sentence, place, kana);
}

const std::string rain = "雨が降る。";

// A 練習 run of 文章 ended after "あめ" of 雨が降る。 with one miss: 1 character (雨) in 4.5 seconds.
RecordedRun sentenceRun(std::int64_t startedMs) {
    return measured(
        runOfKind(QuestionKind::Sentences,
                  makeRun(PracticeMode::Sequential, startedMs, tokyo,
                          {ofSentence(rain, 0, "あ", 'A', 'A', 500), ofSentence(rain, 1, "め", 'M', 'N', 900),
                           ofSentence(rain, 1, "め", 'M', 'M', 1200), ofSentence(rain, 1, "め", 'E', 'E', 1500)},
                          false)),
        1, 4.5);
}

using HistoryExamTest = HistoryFolder;

TEST_F(HistoryExamTest, ASentenceRunAndAnExamComeBackWithTheirFigures) {
    const RecordedRun practice = sentenceRun(now - hourMs);
    const RecordedRun exam = examRun(now - 30 * minuteMs, 3, false, {ofSentence(rain, 0, "あ", 'A', 'A', 400)}, 1);
    {
        HistoryStore store(path_);
        ASSERT_EQ(store.open(now, tokyo).state, HistoryState::Keeping);
        ASSERT_TRUE(store.keepRun(practice).ok());
        ASSERT_TRUE(store.keepRun(exam).ok());
    }

    // The rows as kept: kind 3 and mode 3 by their codes, the 検定's time, the figures.
    {
        auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
        auto& db = std::get<SqliteDatabase>(opened);
        auto runs = std::get<SqliteStatement>(db.prepare(
            "SELECT kind, mode, exam_minutes, finished, presses, hits, characters, seconds FROM runs ORDER BY id"));
        const struct {
            std::int64_t mode, examMinutes, finished, presses, hits, characters;
            double seconds;
        } rows[] = {{0, 0, 0, 4, 3, 1, 4.5}, {3, 3, 0, 1, 1, 1, 90.0}};
        for (const auto& row : rows) {
            ASSERT_TRUE(std::get<bool>(runs.step()));
            EXPECT_EQ(runs.integer(0), 3);
            EXPECT_EQ(runs.integer(1), row.mode);
            EXPECT_EQ(runs.integer(2), row.examMinutes);
            EXPECT_EQ(runs.integer(3), row.finished);
            EXPECT_EQ(runs.integer(4), row.presses);
            EXPECT_EQ(runs.integer(5), row.hits);
            EXPECT_EQ(runs.integer(6), row.characters);
            EXPECT_DOUBLE_EQ(runs.real(7), row.seconds);
        }
        EXPECT_FALSE(std::get<bool>(runs.step()));
        // Each press keeps the written sentence, its place in the reading and the kana there.
        auto presses = std::get<SqliteStatement>(
            db.prepare("SELECT question, place, kana, typed FROM presses WHERE run_id = 1 ORDER BY seq"));
        for (const RecordedPress& press : practice.presses) {
            ASSERT_TRUE(std::get<bool>(presses.step()));
            EXPECT_EQ(presses.text(0), rain);
            EXPECT_EQ(presses.integer(1), press.judged.place);
            EXPECT_EQ(presses.text(2), press.judged.kana);
            EXPECT_EQ(presses.text(3), press.judged.typed);
        }
    }

    // The records read them back alike from the file, through the store and on a connection of
    // their own, and from a run not yet in the file.
    const RecordedRun waiting = examRun(now - minuteMs, 1, true, {ofSentence(rain, 0, "あ", 'A', 'A', 400)}, 40);
    // In this order: the run waits for the first read, and is in the file for the second.
    const struct {
        const char* from;
        HistoryOverview overview;
    } reads[] = {
        {"its own connection",
         readOverview(OverviewRequest{path_, {waiting}, HistoryPeriod::All, now, tokyo, QuestionKind::Sentences})},
        {"the store",
         [&] {
             HistoryStore store(path_);
             store.open(now, tokyo);
             EXPECT_TRUE(store.keepRun(waiting).ok());
             return store.overview(HistoryPeriod::All, now, tokyo, QuestionKind::Sentences);
         }()},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.from);
        const std::vector<RunSummary>& kept = read.overview.runs;
        ASSERT_EQ(kept.size(), 3u);
        const struct {
            PracticeMode mode;
            int examMinutes;
            bool finished;
            RunFigures figures;
        } expected[] = {
            {PracticeMode::Sequential, 0, false, {4, 3, 1, 4.5}},
            {PracticeMode::Exam, 3, false, {1, 1, 1, 90.0}},
            {PracticeMode::Exam, 1, true, {1, 1, 40, 60.0}},
        };
        for (std::size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i].kind, QuestionKind::Sentences);
            EXPECT_EQ(kept[i].mode, expected[i].mode);
            EXPECT_EQ(kept[i].examMinutes, expected[i].examMinutes);
            EXPECT_EQ(kept[i].finished, expected[i].finished);
            EXPECT_EQ(figuresOf(kept[i]), expected[i].figures);
        }
        EXPECT_EQ(read.overview.totals.presses, 6);
        // The miss of め counts under 文章, in the kana it happened in.
        ASSERT_FALSE(read.overview.pairs.empty());
        EXPECT_EQ(read.overview.pairs[0].kana, "め");
        EXPECT_EQ(read.overview.keys[key('M')].presses, 2);
    }
}

// ---- The best 検定 of each time ----------------------------------------------------------

// A 検定 of `minutes` with `presses` presses of which `misses` missed, `characters` completed.
RecordedRun examOf(std::int64_t startedMs, int minutes, bool ranToEnd, int characters, int presses, int misses) {
    std::vector<RecordedPress> made;
    made.reserve(static_cast<std::size_t>(presses));
    for (int p = 0; p < presses; ++p) {
        made.push_back(ofSentence(rain, 0, "あ", 'A', p < misses ? 'S' : 'A', std::int64_t{p} * 100));
    }
    return examRun(startedMs, minutes, ranToEnd, std::move(made), characters);
}

// The file's: of 1 minute, net 50, and 90 ended early; of 3 minutes net 200 and, later, its equal;
// a 文章 練習 run of more characters than any.
std::vector<RecordedRun> keptExams() {
    return {
        examOf(now - 5 * hourMs, 1, true, 52, 60, 2),
        examOf(now - 4 * hourMs, 1, false, 90, 90, 0),
        examOf(now - 3 * hourMs, 3, true, 210, 220, 10),
        examOf(now - 2 * hourMs, 3, true, 200, 200, 0),
        measured(runOfKind(QuestionKind::Sentences, makeRun(PracticeMode::Timed, now - hourMs, tokyo,
                                                            {ofSentence(rain, 0, "あ", 'A', 'A', 100)})),
                 900, 60),
    };
}

TEST_F(HistoryExamTest, TheBestExamOfATimeRanToItsEndWithTheMostNetCharacters) {
    {
        HistoryStore store(path_);
        store.open(now, tokyo);
        for (const RecordedRun& run : keptExams()) ASSERT_TRUE(store.keepRun(run).ok());
    }
    const std::vector<RecordedRun> pending = {
        examOf(now - 30 * minuteMs, 1, true, 60, 70, 15),  // net 45: short of the file's 50
        examOf(now - 20 * minuteMs, 5, true, 300, 300, 0),
        examOf(now - 10 * minuteMs, 10, true, 3, 20, 17),  // more misses than characters: net 0
    };
    const struct {
        const char* what;
        std::optional<fs::path> file;
        std::vector<RecordedRun> pending;
        int minutes;
        std::optional<RunFigures> best;
    } cases[] = {
        {"the file's best of 1 minute", path_, pending, 1, RunFigures{60, 58, 52, 60.0}},
        {"of equals the earlier", path_, pending, 3, RunFigures{220, 210, 210, 180.0}},
        {"from the runs not yet in the file", path_, pending, 5, RunFigures{300, 300, 300, 300.0}},
        {"net 0 is still a best", path_, pending, 10, RunFigures{20, 3, 3, 600.0}},
        {"a waiting run beats the file's", path_, {examOf(now, 1, true, 80, 80, 0)}, 1, RunFigures{80, 80, 80, 60.0}},
        {"ended early is never the best", path_, {examOf(now, 1, false, 500, 500, 0)}, 1, RunFigures{60, 58, 52, 60.0}},
        {"none of that time", path_, {}, 5, std::nullopt},
        {"no file", std::nullopt, pending, 1, RunFigures{70, 55, 60, 60.0}},
        {"a file that is not there", folder_ / "gone.db", {}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readBestExam({c.file, c.pending, c.minutes}), c.best);
    }
}

// As the result window asks it: the keeper's best over the file and the runs of this start that
// wait, here for a file that another program keeps locked for writing.
TEST_F(HistoryExamTest, TheKeepersBestCountsTheRunsThatWaitForTheFile) {
    {
        HistoryStore store(path_);
        store.open(now, tokyo);
        for (const RecordedRun& run : keptExams()) ASSERT_TRUE(store.keepRun(run).ok());
    }
    auto locker = std::get<SqliteDatabase>(SqliteDatabase::open(path_, SqliteDatabase::Access::ReadWrite));
    ASSERT_FALSE(locker.execute("BEGIN IMMEDIATE"));

    PosixFileAccess files;
    std::vector<std::string> told;
    HistoryKeeper keeper(
        path_, files,
        [] {
            return WallTime{now, tokyo};
        },
        [&told](const std::string& message) { told.push_back(message); });
    const RecordedRun exam = examOf(now, 1, true, 75, 80, 5);
    keeper.runBegan(exam.opening);
    for (const RecordedPress& press : exam.presses) keeper.pressJudged(press.judged);
    keeper.runEnded(exam.closing);
    // Asked while the opening may still go on, and once it has ended.
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(keeper.bestExam(1), (RunFigures{80, 75, 75, 60.0}));
        EXPECT_EQ(keeper.bestExam(3), (RunFigures{220, 210, 210, 180.0}));
        EXPECT_EQ(keeper.bestExam(5), std::nullopt);
        keeper.finishOpening();
    }
    ASSERT_FALSE(locker.execute("ROLLBACK"));
    EXPECT_TRUE(keeper.flush().ok());
    EXPECT_EQ(keeper.bestExam(1), (RunFigures{80, 75, 75, 60.0}));
    EXPECT_EQ(integerIn(path_, "SELECT count(*) FROM runs WHERE mode = 3 AND exam_minutes = 1"), 3);
}

}  // namespace
}  // namespace yubimaru
