// The latest presses of each kana, read back from a real "History.db" and from the runs not yet
// in it, for the weights of かな and ことば 苦手克服 runs.
#include "history/history_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/history_runs.h"
#include "history/history_store.h"
#include "practice/weak_kana.h"

namespace yubimaru {
namespace {

using namespace testing;

// 2026-12-13 14:00 UTC.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

// A press of a かな or ことば run: `key` typed at `place` of `question`, belonging to `kana`.
RecordedPress kanaPress(const std::string& question, int place, const std::string& kana, char key, bool hit,
                        double seconds, std::int64_t sinceStartMs) {
    RecordedPress press = hit ? testing::hit(key, seconds, sinceStartMs) : miss(key, "P", seconds, sinceStartMs);
    press.judged.question = question;
    press.judged.place = place;
    press.judged.kana = kana;
    return press;
}

RecordedRun kindRun(QuestionKind kind, PracticeMode mode, std::int64_t startedMs, std::vector<RecordedPress> presses) {
    RecordedRun run = makeRun(mode, startedMs, tokyo, std::move(presses));
    run.opening.kind = kind;
    run.closing.kind = kind;
    return run;
}

// Each press as "kana:seconds", timed ones marked with t.
std::vector<std::string> described(const std::vector<PastPress>& presses) {
    std::vector<std::string> text;
    text.reserve(presses.size());
    for (const PastPress& p : presses)
        text.push_back(std::to_string(p.answerSeconds).substr(0, 4) + (p.timed ? "t" : ""));
    return text;
}

class HistoryKanaTest : public HistoryFolder {};

TEST_F(HistoryKanaTest, EachKanaComesBackNewestFirstWithTheWordPressesCountedForTheirCharacter) {
    HistoryStore store(path_);
    ASSERT_EQ(store.open(now, tokyo).state, HistoryState::Keeping);
    // Yesterday, a かな 練習 run: し typed "si" after a miss, then しゃ.
    ASSERT_TRUE(
        store
            .keepRun(kindRun(
                QuestionKind::Kana, PracticeMode::Sequential, now - dayMs,
                {kanaPress("し", 0, "し", 'S', true, 1.1, 100), kanaPress("し", 0, "し", 'I', false, 1.2, 200),
                 kanaPress("し", 0, "し", 'I', true, 1.3, 300), kanaPress("しゃ", 0, "しゃ", 'S', true, 1.4, 400),
                 kanaPress("しゃ", 0, "しゃ", 'H', true, 1.5, 500), kanaPress("しゃ", 0, "しゃ", 'A', true, 1.6, 600)}))
            .ok());
    // A キー run in between has no kana.
    ASSERT_TRUE(store.keepRun(makeRun(PracticeMode::Timed, now - 2 * hourMs, tokyo, {hit('A', 0.5, 100)})).ok());
    // An hour ago, a ことば 苦手克服 run: しんぶん as "shinbun", ん last as "nn".
    const char* keys = "SHINBUNN";
    const int places[] = {0, 0, 0, 1, 2, 2, 3, 3};
    const char* kana[] = {"し", "ん", "ぶ", "ん"};
    std::vector<RecordedPress> word;
    word.reserve(8);
    for (int i = 0; i < 8; ++i) {
        word.push_back(kanaPress("しんぶん", places[i], kana[places[i]], keys[i], true, 2.0 + i / 10.0,
                                 std::int64_t{100} * (i + 1)));
    }
    ASSERT_TRUE(store.keepRun(kindRun(QuestionKind::Words, PracticeMode::WeakKeys, now - hourMs, word)).ok());
    // Just now, a かな 実践 run of し that the locked file did not take: it waits in memory.
    {
        auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadWrite);
        auto& other = std::get<SqliteDatabase>(opened);
        ASSERT_FALSE(other.execute("BEGIN EXCLUSIVE"));
        static_cast<void>(store.keepRun(
            kindRun(QuestionKind::Kana, PracticeMode::Timed, now - 60'000,
                    {kanaPress("し", 0, "し", 'S', true, 3.1, 100), kanaPress("し", 0, "し", 'H', true, 3.2, 200),
                     kanaPress("し", 0, "し", 'I', true, 3.3, 300)})));
        ASSERT_EQ(store.pendingRuns().size(), 1u);
        ASSERT_FALSE(other.execute("COMMIT"));
    }

    const KanaHistory history = store.recentKanaPresses(now);
    EXPECT_EQ(history.kana.size(), 4u) << "し しゃ ん ぶ, and nothing for the キー run";
    EXPECT_EQ(described(history.kana.at("し")),
              (std::vector<std::string>{"3.30t", "3.20t", "3.10t", "2.20t", "2.10t", "2.00t", "1.30", "1.20", "1.10"}));
    EXPECT_EQ(described(history.kana.at("しゃ")), (std::vector<std::string>{"1.60", "1.50", "1.40"}));
    EXPECT_EQ(described(history.kana.at("ん")), (std::vector<std::string>{"2.70t", "2.60t", "2.30t"}));
    EXPECT_EQ(described(history.kana.at("ぶ")), (std::vector<std::string>{"2.50t", "2.40t"}));
    const auto& shi = history.kana.at("し");
    EXPECT_NEAR(shi.front().ageDays, (60'000.0 - 300) / dayMs, 1e-9);
    EXPECT_NEAR(shi.back().ageDays, 1.0 - 100.0 / dayMs, 1e-9);
    EXPECT_FALSE(shi[7].hit);

    // The miss makes し weigh more than ぶ; an untried kana weighs no more than ぶ.
    const KanaWeights weights = weakKanaWeights(history);
    EXPECT_GT(weights.at("し"), weights.at("ぶ"));
    EXPECT_LE(weights.at("ぬ"), weights.at("ぶ"));
}

TEST_F(HistoryKanaTest, EachKanaStopsAtTheLimitWithThisStartsPressesFirst) {
    HistoryStore store(path_);
    ASSERT_EQ(store.open(now, tokyo).state, HistoryState::Keeping);
    std::vector<RecordedPress> presses;
    for (std::int64_t i = 0; i < 70; ++i) presses.push_back(kanaPress("あ", 0, "あ", 'A', true, 2.0, i * 1000));
    ASSERT_TRUE(store.keepRun(kindRun(QuestionKind::Kana, PracticeMode::Timed, now - dayMs, presses)).ok());

    // A file that takes no runs: the run waits in memory and comes first.
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadWrite);
    auto& other = std::get<SqliteDatabase>(opened);
    ASSERT_FALSE(other.execute("BEGIN EXCLUSIVE"));
    presses.resize(5);
    for (auto& press : presses) press.judged.answerSeconds = 1.0;
    static_cast<void>(store.keepRun(kindRun(QuestionKind::Kana, PracticeMode::Timed, now - hourMs, presses)));
    EXPECT_EQ(store.recentKanaPresses(now).kana.at("あ").size(), 5u) << "a locked file gives this start's only";
    ASSERT_FALSE(other.execute("COMMIT"));

    const KanaHistory history = store.recentKanaPresses(now);
    const auto& a = history.kana.at("あ");
    ASSERT_EQ(a.size(), KeyHistory::recentLimit);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].answerSeconds, i < 5 ? 1.0 : 2.0) << i;
    EXPECT_NEAR(a[5].ageDays, (dayMs - 69'000.0) / dayMs, 1e-9);
}

// Both statements find their rows through presses_by_kana, never by a scan of every press or a
// sort: on a five-year history a scan would take seconds as a run starts.
TEST_F(HistoryKanaTest, TheKanaReadUsesTheKanaIndex) {
    { ASSERT_EQ(HistoryStore(path_).open(now, tokyo).state, HistoryState::Keeping); }
    auto opened = SqliteDatabase::open(path_, SqliteDatabase::Access::ReadOnly);
    auto& db = std::get<SqliteDatabase>(opened);
    for (const char* sql : {nextKanaSql, latestKanaPressesSql}) {
        SCOPED_TRACE(sql);
        auto plan = std::get<SqliteStatement>(db.prepare(std::string("EXPLAIN QUERY PLAN ") + sql));
        std::string details;
        while (std::get<bool>(plan.step())) details += plan.text(3) + "\n";
        EXPECT_NE(details.find("presses_by_kana"), std::string::npos) << details;
        EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
        EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
    }
}

}  // namespace
}  // namespace yubimaru
