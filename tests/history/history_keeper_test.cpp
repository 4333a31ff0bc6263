// The program's history side wired to the engine as the program wires it: the keeper is the
// run's log and the 苦手克服 run's source of weights, over a real "History.db".
#include "history/history_keeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "history/history_runs.h"
#include "platform/posix_file_access.h"
#include "practice/kana_walk.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"

namespace yubimaru {
namespace {

using namespace testing;

// 2026-12-13 14:00 UTC.
constexpr std::int64_t now = dec13Utc + 14 * hourMs;

// The engine and the keeper, wired as in the program, over the history file `file`.
struct WiredDrill {
    explicit WiredDrill(const std::filesystem::path& file)
        : keeper(
              file, files,
              [] {
                  return WallTime{now, tokyo};
              },
              [this](const std::string& message) { told.push_back(message); }) {}

    // Answers the question now as the guide spells it, after `misses` wrong keys.
    void answer(int misses) {
        const KeyIndex wrong = run.state().currentKey == keyOfChar("Q") ? keyOfChar("W") : keyOfChar("Q");
        for (int m = 0; m < misses; ++m) {
            clock.advance(1.0);
            run.keystroke(Keystroke{wrong, charOfKey(wrong)});
        }
        const auto question = run.state().askedInRun;
        while (run.running() && run.state().askedInRun == question) {
            clock.advance(0.3);
            run.keystroke(Keystroke{run.state().currentKey, ""});
        }
    }
    std::string kanaAsked() const { return std::string(kanaWalk()[static_cast<std::size_t>(run.question()->index())]); }

    PosixFileAccess files;
    std::vector<std::string> told;
    HistoryKeeper keeper;
    RecordingView view;
    KeyStats stats;
    SeededRandom random{0.5};
    ScriptedClock clock;
    TimedSound sound{clock, 0.25};
    PracticeRun run{view, keeper, stats, random, sound, clock, keeper};
};

using HistoryKeeperTest = HistoryFolder;

// The kana's weights come through the file: a later start sees the misses of an earlier one.
TEST_F(HistoryKeeperTest, AKanaMissedInOneStartIsAskedFarMoreOftenInTheNextStartsWeakKeyRun) {
    {
        WiredDrill drill(path_);
        drill.run.setKind(QuestionKind::Kana);
        drill.run.setMode(PracticeMode::Sequential);
        drill.run.start("");
        while (drill.run.running()) drill.answer(drill.kanaAsked() == "し" ? 3 : 0);
        EXPECT_TRUE(drill.told.empty()) << drill.told.front();
    }

    WiredDrill drill(path_);
    drill.run.setKind(QuestionKind::Kana);
    drill.run.setMode(PracticeMode::WeakKeys);
    drill.run.start("1000");
    std::map<std::string, int> asked;
    while (drill.run.running()) {
        ++asked[drill.kanaAsked()];
        drill.answer(0);
    }
    std::vector<int> others;
    for (const auto& [kana, count] : asked) {
        if (kana != "し") others.push_back(count);
    }
    std::sort(others.begin(), others.end());
    EXPECT_GT(asked["し"], 3 * others[others.size() / 2]) << "し " << asked["し"];
    EXPECT_TRUE(drill.told.empty()) << drill.told.front();
}

// As a learner meets it: a 30-kana 実践 run with three kana missed twice each, and the next
// start's 30-kana 苦手克服 run drills those three, though most of the walk was never tried.
TEST_F(HistoryKeeperTest, ThreeKanaMissedTwiceEachInA30KanaRunComeUpAtLeast9TimesInTheNext) {
    std::vector<std::string> missed;
    {
        WiredDrill drill(path_);
        drill.run.setKind(QuestionKind::Kana);
        drill.run.setMode(PracticeMode::Timed);
        drill.run.start("30");
        while (drill.run.running()) {
            const std::string kana = drill.kanaAsked();
            const bool miss = missed.size() < 3 && std::find(missed.begin(), missed.end(), kana) == missed.end();
            if (miss) missed.push_back(kana);
            drill.answer(miss ? 2 : 0);
        }
        ASSERT_EQ(missed.size(), 3u);
        EXPECT_TRUE(drill.told.empty()) << drill.told.front();
    }

    WiredDrill drill(path_);
    drill.run.setKind(QuestionKind::Kana);
    drill.run.setMode(PracticeMode::WeakKeys);
    drill.run.start("30");
    int askedMissed = 0;
    while (drill.run.running()) {
        if (std::find(missed.begin(), missed.end(), drill.kanaAsked()) != missed.end()) ++askedMissed;
        drill.answer(0);
    }
    EXPECT_GE(askedMissed, 9) << missed[0] << missed[1] << missed[2];
    EXPECT_TRUE(drill.told.empty()) << drill.told.front();
}

// The export as the records window meets it through its source: a stop is a cancel by its code,
// not by its words, and a failure keeps the words the export made; neither leaves a file.
TEST_F(HistoryKeeperTest, TheExportTellsACancelByItsCodeAndAFailureByItsWords) {
    WiredDrill drill(path_);
    drill.run.setKind(QuestionKind::Kana);
    drill.run.setMode(PracticeMode::Sequential);
    drill.run.start("");
    while (drill.run.running()) drill.answer(0);
    drill.keeper.finishOpening();

    const std::filesystem::path written = folder_ / "out.csv";
    const std::filesystem::path nowhere = folder_ / "gone" / "out.csv";
    struct Case {
        const char* what;
        std::filesystem::path target;
        bool goOn;
        bool ok;
        FailureCode code;
        std::string words;
    };
    const Case cases[] = {
        {"written", written, true, true, FailureCode::Other, ""},
        {"stopped", folder_ / "stopped.csv", false, false, FailureCode::Cancelled, "書き出しを取り消しました。"},
        {"no folder", nowhere, true, false, FailureCode::Other,
         "CSVファイル「" + nowhere.string() +
             "」を書き出せません（書き込み用に開けません: No such file or directory）。ファイルは作られていません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status exported = drill.keeper.exportCsv(c.target.string(), HistoryPeriod::All, std::nullopt,
                                                       [&c](double) { return c.goOn; });
        ASSERT_EQ(exported.ok(), c.ok);
        EXPECT_EQ(std::filesystem::exists(c.target), c.ok);
        if (c.ok) continue;
        EXPECT_EQ(exported.failure().code(), c.code);
        EXPECT_EQ(exported.failure().words(), c.words);
    }
    EXPECT_NE(bytesOf(written).find("\r\n2026-12-13 23:00:"), std::string::npos) << "the run's rows, in Tokyo's time";
    EXPECT_TRUE(drill.told.empty()) << drill.told.front();
}

}  // namespace
}  // namespace yubimaru
