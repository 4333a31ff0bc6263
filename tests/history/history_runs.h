#pragma once
// Runs for the history's tests, built press by press, a fresh folder for each test, a number
// read from a file, and the check of a death test's child.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "history/recorded_run.h"
#include "history/sqlite_database.h"
#include "practice/keyboard_model.h"

namespace yubimaru::testing {

// 2026-12-13 00:00:00 UTC.
inline constexpr std::int64_t dec13Utc = 1'797'120'000'000;
inline constexpr std::int64_t hourMs = 3'600'000;
inline constexpr std::int64_t minuteMs = 60'000;
inline constexpr std::int64_t dayMs = 24 * hourMs;
inline constexpr int tokyo = 540;  // UTC+9, in minutes

inline KeyIndex key(char c) { return keyOfChar(std::string(1, c)); }

inline RecordedPress hit(char c, double seconds, std::int64_t sinceStartMs) {
    return {JudgedPress{key(c), key(c), std::string(1, c), true, seconds, 0, false}, sinceStartMs};
}

// A miss: `typed` is a drill key's character or what a key outside the drill types.
inline RecordedPress miss(char asked, const std::string& typed, double seconds, std::int64_t sinceStartMs,
                          bool sounded = true) {
    const KeyIndex pressed = typed.size() == 1 ? keyOfChar(typed) : 0;
    return {JudgedPress{key(asked), pressed, typed, false, seconds, 0, sounded}, sinceStartMs};
}

// The press as made in a かな or ことば question: at `place` of `question`, in `kana`.
inline RecordedPress inKana(RecordedPress press, const std::string& question, int place, const std::string& kana) {
    press.judged.question = question;
    press.judged.place = place;
    press.judged.kana = kana;
    return press;
}

inline RecordedRun runOfKind(QuestionKind kind, RecordedRun run) {
    run.opening.kind = kind;
    run.closing.kind = kind;
    return run;
}

inline RecordedRun makeRun(PracticeMode mode, std::int64_t startedMs, int utcOffsetMinutes,
                           std::vector<RecordedPress> presses, bool finished = true, double time = 12.3) {
    std::int16_t asked = 0;
    for (const RecordedPress& press : presses) asked = static_cast<std::int16_t>(asked + (press.judged.hit ? 1 : 0));
    RecordedRun run;
    run.opening = RunOpening{mode, static_cast<std::int16_t>(finished ? asked : asked + 1), 0};
    run.startedMs = startedMs;
    run.utcOffsetMinutes = utcOffsetMinutes;
    run.presses = std::move(presses);
    run.closing = RunClosing{mode, finished, mode == PracticeMode::Sequential ? 0 : time,
                             static_cast<std::int16_t>(finished ? asked : asked + 1)};
    return run;
}

// The run with its figures measured: its presses and hits, `characters` completed and its clock
// at `seconds` at the end.
inline RecordedRun measured(RecordedRun run, int characters, double seconds) {
    int hits = 0;
    for (const RecordedPress& press : run.presses) hits += press.judged.hit ? 1 : 0;
    run.closing.figures = RunFigures{static_cast<int>(run.presses.size()), hits, characters, seconds};
    return run;
}

// A 検定 of `minutes`, a 文章 run in Tokyo, that ran to its end (its clock at the whole time) or
// was ended with 中断 half-way, with `characters` completed.
inline RecordedRun examRun(std::int64_t startedMs, int minutes, bool ranToEnd, std::vector<RecordedPress> presses,
                           int characters = 1) {
    RecordedRun run = runOfKind(QuestionKind::Sentences, makeRun(PracticeMode::Exam, startedMs, tokyo,
                                                                 std::move(presses), ranToEnd, minutes * 60.0));
    run.opening.examMinutes = minutes;
    run.closing.examMinutes = minutes;
    return measured(std::move(run), characters, ranToEnd ? minutes * 60.0 : minutes * 30.0);
}

// The one number `sql` reads from `file` (a count, a PRAGMA), or -1 with a failure added.
inline std::int64_t integerIn(const std::filesystem::path& file, const std::string& sql) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) {
        ADD_FAILURE() << failure->text;
        return -1;
    }
    auto value = std::get<SqliteDatabase>(opened).queryInteger(sql);
    if (auto* failure = std::get_if<SqlFailure>(&value)) {
        ADD_FAILURE() << sql << ": " << failure->text;
        return -1;
    }
    return std::get<std::int64_t>(value);
}

// In a death test's child: goes on when `check` holds, otherwise says why on stderr and ends
// the child with 1.
inline void expectInChild(bool check, const std::string& what) {
    if (!check) {
        std::fprintf(stderr, "failed: %s\n", what.c_str());
        std::_Exit(1);
    }
}

// A fresh folder for each test, removed afterwards (with its permissions given back first).
class HistoryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "yubimaru-history-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "History.db";
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(folder_, ignored);
    }

    static std::string bytesOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::set<std::string> folderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace yubimaru::testing
