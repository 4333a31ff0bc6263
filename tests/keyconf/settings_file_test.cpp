#include "keyconf/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "keyconf/ranking_places.h"
#include "keyconf/settings_format.h"
#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// "Key.conf" as the program on Windows leaves it: code page 932, CR LF, numbers in print form.
const std::string windowsFile =
    "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59\r\n 12.3 \r\n"  // 山田　太郎
    "\xC0\xDB\xB3\r\n 15.25 \r\n"                             // ﾀﾛｳ
    "\x81\x60\x87\x40\r\n 20 \r\n"                            // ～①
    "ABC\r\n 31.4159265358979 \r\n" +
    repeat("\r\n 0 \r\n", 6) + " 30 \r\n";

const std::vector<RankEntry> windowsEntries = {
    {"山田　太郎", 12.3}, {"ﾀﾛｳ", 15.25}, {"～①", 20}, {"ABC", 31.4159265358979}};

using testing::expectPlaces;
using testing::placesOf;

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// A fresh folder for each test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "yubimaru-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "Key.conf";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void writeFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string readFile() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> folderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }
    SettingsFile file() const { return SettingsFile(path_, codec_, files_); }

    // Loads, expecting success.
    std::int16_t load(Ranking& ranking) const {
        auto result = file().load(ranking);
        if (!result.ok()) {
            ADD_FAILURE() << result.failure().words();
            return 0;
        }
        return result.value();
    }

    Cp932Codec codec_;
    PosixFileAccess files_;
    fs::path folder_;
    fs::path path_;
};

TEST_F(SettingsFileTest, AClearedTableWithCount30GivesTenEmptyPairsAndTheCount) {
    Ranking ranking;
    ranking.insertTime(12.3);
    ranking.clear();

    ASSERT_TRUE(file().save(ranking, "30").ok());

    EXPECT_EQ(readFile(), repeat("\r\n 0 \r\n", 10) + " 30 \r\n");
    EXPECT_EQ(folderEntries(), std::set<std::string>{"Key.conf"}) << "the new file replaced the old";
}

TEST_F(SettingsFileTest, JapaneseNamesRoundTripByteForByte) {
    Ranking ranking;
    ranking.places() = placesOf({{"漢字ﾃｽﾄ～①", 9.5}, {"鈴木", 10}});

    ASSERT_TRUE(file().save(ranking, " 40 ").ok());
    EXPECT_EQ(readFile(),
              "\x8A\xBF\x8E\x9A\xC3\xBD\xC4\x81\x60\x87\x40\r\n 9.5 \r\n"
              "\x97\xE9\x96\xD8\r\n 10 \r\n" +
                  repeat("\r\n 0 \r\n", 8) + " 40 \r\n");

    Ranking loaded;
    EXPECT_EQ(load(loaded), 40);
    expectPlaces(loaded.places(), ranking.places());
}

TEST_F(SettingsFileTest, AWindowsFileReadsAndIsSavedBackByteForByte) {
    writeFile(windowsFile);
    Ranking ranking;
    const std::int16_t count = load(ranking);
    EXPECT_EQ(count, 30);
    expectPlaces(ranking.places(), placesOf(windowsEntries));
    EXPECT_EQ(readFile(), windowsFile) << "a load leaves the file as it was";

    ASSERT_TRUE(file().save(ranking, numberText(count)).ok());
    EXPECT_EQ(readFile(), windowsFile);
}

TEST_F(SettingsFileTest, AFileWithLineFeedsOnlyReadsAlikeAndIsSavedWithCrLf) {
    std::string lineFeedsOnly = windowsFile;
    for (std::size_t at; (at = lineFeedsOnly.find("\r\n")) != std::string::npos;) lineFeedsOnly.erase(at, 1);
    writeFile(lineFeedsOnly);

    Ranking ranking;
    EXPECT_EQ(load(ranking), 30);
    expectPlaces(ranking.places(), placesOf(windowsEntries));

    ASSERT_TRUE(file().save(ranking, "30").ok());
    EXPECT_EQ(readFile(), windowsFile);
}

// How single fields read: the name of place 0, the time of place 0 and the count line.
struct ReadCase {
    const char* label;
    std::string nameLine;
    std::string timeLine;
    std::string countLine;
    std::string name;
    double time;
    std::int16_t count;
};

class SettingsFileRead : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsFileRead, ReadsTheFieldAsStored) {
    const ReadCase& c = GetParam();
    writeFile(c.nameLine + "\r\n" + c.timeLine + "\r\n" + repeat("\r\n 0 \r\n", 9) + c.countLine + "\r\n");

    Ranking ranking;
    EXPECT_EQ(load(ranking), c.count);
    EXPECT_EQ(ranking.places()[0].name, c.name);
    EXPECT_EQ(ranking.places()[0].time, c.time);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsFileRead,
    ::testing::Values(
        ReadCase{"PlainNumbers", "a", "12.3", "25", "a", 12.3, 25},
        ReadCase{"PrintForms", "a", " .5 ", " 30 ", "a", 0.5, 30},
        ReadCase{"LeadingBlanksAndTabsOfANameAreSkipped", " \t  \x8E\x52\x93\x63", "1", "1", "山田", 1, 1},
        ReadCase{"QuotedLeadingBlanksStay", "\"  \x8E\x52\x93\x63\"", "1", "1", "  山田", 1, 1},
        ReadCase{"TrailingBlanksOfANameStay", "ab  ", "1", "1", "ab  ", 1, 1},
        ReadCase{"QuotedNameKeepsItsComma", "\"a,b\"", "1", "1", "a,b", 1, 1},
        ReadCase{"UnclosedQuoteEndsAtTheLineEnd", "\"ab", "1", "1", "ab", 1, 1},
        ReadCase{"QuotedNumbers", "a", "\"2.5\"", "\"7\"", "a", 2.5, 7},
        ReadCase{"EmptyNumberFieldsAreZero", "a", "", "", "a", 0, 0},
        ReadCase{"ExponentForm", "a", "1.5E+3", "2e1", "a", 1500, 20},
        ReadCase{"CountRoundsHalvesToEven", "a", "1", "12.5", "a", 1, 12},
        ReadCase{"CountAboveSixteenBitsIsClipped", "a", "1", "40000", "a", 1, 32767},
        ReadCase{"CountBelowSixteenBitsIsClipped", "a", "1", "-1E+300", "a", 1, -32768},
        ReadCase{"NegativeTimeIsAnEmptyPlace", "a", "-3", "1", "a", 0, 1},
        ReadCase{"HugeTimeIsClipped", "a", "1E+999", "1", "a", maxStoredTime, 1}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });
// clang-format on

TEST(NumberText, ShowsACountReadFromAPlainLineInPrintForm) { EXPECT_EQ(numberText(25), " 25"); }

// What a save writes for a name and a time at place 0 and for the count text, and what
// loading that file gives back.
struct WriteCase {
    const char* label;
    std::string name;
    double time;
    std::string countText;
    std::string nameLine;
    std::string timeLine;
    std::string countLine;
    std::string nameRead;
};

class SettingsFileWrite : public SettingsFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsFileWrite, WritesTwentyOneLinesThatReadBack) {
    const WriteCase& c = GetParam();
    Ranking ranking;
    ranking.places()[0] = {c.name, c.time};

    ASSERT_TRUE(file().save(ranking, c.countText).ok());

    const std::vector<std::string> lines = crlfLines(readFile());
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], c.nameLine);
    EXPECT_EQ(lines[1], c.timeLine);
    EXPECT_EQ(lines[20], c.countLine);

    Ranking loaded;
    load(loaded);
    EXPECT_EQ(loaded.places()[0].name, c.nameRead);
    EXPECT_EQ(storedName(c.name, codec_), c.nameRead) << "the stored form the window shows after OK";
    EXPECT_EQ(numberText(loaded.places()[0].time) + " ", c.timeLine);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsFileWrite,
    ::testing::Values(
        WriteCase{"PlainValues", "abc", 12.3, "30", "abc", " 12.3 ", " 30 ", "abc"},
        WriteCase{"FractionWithoutLeadingZero", "", 0.5, "0", "", " .5 ", " 0 ", ""},
        WriteCase{"NameWithACommaIsQuoted", "a,b", 1, "1", "\"a,b\"", " 1 ", " 1 ", "a,b"},
        WriteCase{"DoubleQuotesBecomeFullWidth", "\"hi\"", 1, "1", "\xFA\x57hi\xFA\x57", " 1 ", " 1 ", "＂hi＂"},
        WriteCase{"ControlCharactersBecomeBlanks", "a\tb\r\nc", 1, "1", "a b  c", " 1 ", " 1 ", "a b  c"},
        WriteCase{"EmojiBecomesAQuestionMark", "😀たろう", 1, "1", "?\x82\xBD\x82\xEB\x82\xA4", " 1 ", " 1 ", "?たろう"},
        WriteCase{"PastedLineBreakBecomesABlank", "山田\r\n", 1, "1", "\x8E\x52\x93\x63  ", " 1 ", " 1 ", "山田  "},
        WriteCase{"LeadingBlanksAreQuotedAndKept", "  name", 1, "1", "\"  name\"", " 1 ", " 1 ", "  name"},
        WriteCase{"LeadingTabBecomesAQuotedBlank", "\tname", 1, "1", "\" name\"", " 1 ", " 1 ", " name"},
        WriteCase{"OnlyBlanksAreQuoted", "   ", 1, "1", "\"   \"", " 1 ", " 1 ", "   "},
        WriteCase{"LeadingBlankAndCommaQuotedOnce", " a,b", 1, "1", "\" a,b\"", " 1 ", " 1 ", " a,b"},
        WriteCase{"IdeographicSpaceNeedsNoQuotes", "　名前", 1, "1", "\x81\x40\x96\xBC\x91\x4F", " 1 ", " 1 ", "　名前"},
        WriteCase{"NotANumberTimeIsAnEmptyPlace", "a", nan, "1", "a", " 0 ", " 1 ", "a"},
        WriteCase{"NegativeTimeIsAnEmptyPlace", "a", -5, "1", "a", " 0 ", " 1 ", "a"},
        WriteCase{"InfiniteTimeIsClipped", "a", infinity, "1", "a", " 1000000000 ", " 1 ", "a"},
        WriteCase{"HugeTimeIsClipped", "a", 1e300, "1", "a", " 1000000000 ", " 1 ", "a"},
        WriteCase{"CountAboveSixteenBitsIsClipped", "a", 1, "99999", "a", " 1 ", " 32767 ", "a"},
        WriteCase{"CountBelowSixteenBitsIsClipped", "a", 1, "-99999", "a", " 1 ", "-32768 ", "a"},
        WriteCase{"CountWithoutANumberIsZero", "a", 1, "abc", "a", " 1 ", " 0 ", "a"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.label); });
// clang-format on

// Files that cannot be read: each gives a message naming the file and the problem, and
// neither the ranking nor the file changes.
struct BrokenCase {
    const char* label;
    std::optional<std::string> bytes;  // nothing: no file at all
    std::string problem;               // part of the message
};

std::string binaryBytes() {
    std::mt19937 random(932);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

class SettingsFileBroken : public SettingsFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SettingsFileBroken, GivesAClearErrorAndLeavesTheRankingAlone) {
    const BrokenCase& c = GetParam();
    if (c.bytes) writeFile(*c.bytes);
    Ranking ranking;
    ranking.places() = placesOf(windowsEntries);

    auto result = file().load(ranking);

    ASSERT_FALSE(result.ok());
    const std::string& message = result.failure().words();
    EXPECT_NE(message.find(path_.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    expectPlaces(ranking.places(), placesOf(windowsEntries));
    if (c.bytes) {
        EXPECT_EQ(readFile(), *c.bytes);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileBroken,
    ::testing::Values(
        BrokenCase{"Missing", std::nullopt, "を開けません（No such file or directory）"},
        BrokenCase{"Empty", "", "値が 0 個しかありません（21 個必要です）"},
        BrokenCase{"TwentyLines", repeat("\r\n 0 \r\n", 10), "値が 20 個しかありません"},
        BrokenCase{"WordForATime", "a\r\nabc\r\n" + repeat("\r\n 0 \r\n", 9) + " 30 \r\n",
                   "2 行目の1 位のタイム「abc」が数値ではありません"},
        BrokenCase{"NumberWithTrailingText", "a\r\n12.3s\r\n" + repeat("\r\n 0 \r\n", 9) + " 30 \r\n",
                   "1 位のタイム「12.3s」が数値ではありません"},
        BrokenCase{"WordForTheCount", repeat("\r\n 0 \r\n", 10) + "thirty\r\n",
                   "21 行目の問題数「thirty」が数値ではありません"},
        BrokenCase{"CommaInAnOldUnquotedName", "a,b\r\n 1 \r\n" + repeat("\r\n 0 \r\n", 9) + " 30 \r\n",
                   "1 位のタイム「b」が数値ではありません"},
        BrokenCase{"Binary", binaryBytes(), "を読み込めません。"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });
// clang-format on

// Things in the file's place that are no file to read: the load fails at once with the reason.
TEST_F(SettingsFileTest, WhatIsNoSmallFileFailsTheLoad) {
    struct Case {
        const char* label;
        void (*make)(const fs::path&);
        const char* problem;
    };
    const Case cases[] = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "通常のファイルではありません"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); },
         "を開けません（No such file or directory）"},
        {"2 GB file",
         [](const fs::path& p) {
             std::ofstream{p};
             fs::resize_file(p, std::uintmax_t{2} << 30);
         },
         "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(path_);
        c.make(path_);
        Ranking ranking;
        auto result = file().load(ranking);
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.failure().words().find(c.problem), std::string::npos) << result.failure().words();
    }
}

TEST_F(SettingsFileTest, AFolderInPlaceOfTheFileIsReportedOnLoad) {
    fs::create_directory(path_);
    Ranking ranking;
    auto result = file().load(ranking);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.failure().words().find("Is a directory"), std::string::npos);
}

// Saving failures: the message names the file and the step, and what was there stays.
TEST_F(SettingsFileTest, AFailedRenameIsReportedAndLeavesNoNewFileBehind) {
    fs::create_directory(path_);  // a folder cannot be replaced by a file
    std::ofstream(path_ / "inside") << "kept";

    auto error = file().save(Ranking{}, "30");

    ASSERT_FALSE(error.ok());
    EXPECT_NE(error.failure().words().find(path_.string()), std::string::npos) << error.failure().words();
    EXPECT_NE(error.failure().words().find("置き換えられません"), std::string::npos) << error.failure().words();
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::exists(path_ / "inside"));
    EXPECT_EQ(folderEntries(), std::set<std::string>{"Key.conf"});
}

TEST_F(SettingsFileTest, ASaveIntoAMissingFolderIsReported) {
    SettingsFile missing(folder_ / "gone" / "Key.conf", codec_, files_);
    auto error = missing.save(Ranking{}, "30");
    ASSERT_FALSE(error.ok());
    EXPECT_NE(error.failure().words().find("gone/Key.conf"), std::string::npos) << error.failure().words();
    EXPECT_NE(error.failure().words().find("一時ファイルを作れません（No such file or directory）"), std::string::npos)
        << error.failure().words();
}

using SettingsFileDeathTest = SettingsFileTest;

// A full disk, made with a file size limit (which binds root too) in a child process.
TEST_F(SettingsFileDeathTest, AWriteFailingHalfwayLeavesTheOldFileIntact) {
    writeFile(windowsFile);
    Ranking ranking;
    ranking.places() = placesOf({{"新しい名前", 1}});

    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit unlimited{};
            getrlimit(RLIMIT_FSIZE, &unlimited);
            rlimit limit = unlimited;
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &limit);
            auto error = file().save(ranking, "30");
            setrlimit(RLIMIT_FSIZE, &unlimited);  // the message goes to a file too
            std::fputs(!error.ok() ? error.failure().words().c_str() : "saved", stderr);
            std::exit(!error.ok() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "書き込めません（File too large）");

    EXPECT_EQ(readFile(), windowsFile);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"Key.conf"});
}

// What saves cut short left beside the file: leftovers of ended processes go, those of live
// ones (a save going on right now) and every other file stay.
TEST_F(SettingsFileTest, LeftoversOfEndedSavesAreRemoved) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string own = std::to_string(getpid());
    const std::string live = std::to_string(getppid());
    writeFile(windowsFile);
    const std::set<std::string> kept = {"Key.conf.tmp-" + live + "-0",    "Key.conf.tmp-x-0",
                                        "Key.conf.tmp-" + ended,          "Key.conf.tmp-" + ended + "-0-1",
                                        "Other.conf.tmp-" + ended + "-0", "Key.conf.bak"};
    const std::set<std::string> removed = {"Key.conf.tmp-" + ended + "-0", "Key.conf.tmp-" + ended + "-17",
                                           "Key.conf.tmp-" + own + "-2"};
    for (const auto& names : {kept, removed}) {
        for (const std::string& name : names) std::ofstream(folder_ / name) << "half";
    }

    file().removeLeftovers();

    std::set<std::string> left = folderEntries();
    EXPECT_EQ(left.erase("Key.conf"), 1u);
    EXPECT_EQ(left, kept);
    EXPECT_EQ(readFile(), windowsFile);
}

TEST_F(SettingsFileTest, ASaveReplacesALinkedFileAndKeepsItsPermissions) {
    const fs::path real = folder_ / "real.conf";
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, path_);

    ASSERT_TRUE(file().save(Ranking{}, "30").ok());

    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(readFile(), repeat("\r\n 0 \r\n", 10) + " 30 \r\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace yubimaru

namespace yubimaru {
namespace {

// The file changed behind the program between its load and its next save.
class ChangedBehindTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        writeFile(formatSettings(placesOf({{"A", 20}}), 30, codec_));
        settings_.emplace(path_, codec_, files_);
        ASSERT_TRUE(settings_->load(ranking_).ok());
    }
    // Puts new content in place the way a restore or a sync tool does: a new file renamed over.
    void replaceBehind(const std::string& bytes) {
        std::ofstream(folder_ / "restored", std::ios::binary) << bytes;
        fs::rename(folder_ / "restored", path_);
    }
    Expected<SettingsFile::SaveOutcome> save() { return settings_->saveMergingChanges(ranking_, "7", record_); }

    std::optional<SettingsFile> settings_;
    Ranking ranking_;
    std::optional<int> record_;  // the place of the record awaiting its name
};

TEST_F(ChangedBehindTest, ARestoredFileIsMergedWithTheRecordAwaitingItsName) {
    record_ = ranking_.insertTime(15);  // the record at place 0, awaiting its name
    replaceBehind(formatSettings(placesOf({{"佐藤", 12.5}, {"山田", 30}}), 30, codec_));

    auto outcome = save();
    ASSERT_TRUE(outcome.ok()) << outcome.failure().words();
    EXPECT_EQ(outcome.value(), SettingsFile::SaveOutcome::Merged);
    const auto merged = placesOf({{"佐藤", 12.5}, {"", 15}, {"A", 20}, {"山田", 30}});
    expectPlaces(ranking_.places(), merged);
    EXPECT_EQ(record_, 1) << "the record awaiting its name moved with its entry";
    EXPECT_EQ(readFile(), formatSettings(merged, 7, codec_));

    // The merged file is now the known one: naming the record merges nothing more.
    ranking_.setName(*record_, "新");
    EXPECT_EQ(save().value(), SettingsFile::SaveOutcome::Written);
    EXPECT_EQ(ranking_.places()[1].name, "新");
}

TEST_F(ChangedBehindTest, WhatLeavesNothingToMergeIsWrittenPlainly) {
    struct Case {
        const char* label;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"unchanged", [] {}},
        {"the same bytes put back", [this] { replaceBehind(readFile()); }},
        {"removed", [this] { fs::remove(path_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        auto outcome = save();
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome.value(), SettingsFile::SaveOutcome::Written);
        EXPECT_EQ(readFile(), formatSettings(placesOf({{"A", 20}}), 7, codec_));
    }
}

// An editor that writes in place keeps the inode, and the size is the same; the clock may not
// move on a coarse file system, or a tool may put the old time back.
TEST_F(ChangedBehindTest, AFileEditedInPlaceToTheSameSizeAndTimeIsMerged) {
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    std::string edited = readFile();
    edited.replace(edited.find('A'), 1, "B");
    {
        std::fstream in_place(path_, std::ios::binary | std::ios::in | std::ios::out);
        in_place << edited;
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);

    auto outcome = save();
    ASSERT_TRUE(outcome.ok()) << outcome.failure().words();
    EXPECT_EQ(outcome.value(), SettingsFile::SaveOutcome::Merged);
    const auto merged = placesOf({{"A", 20}, {"B", 20}});
    expectPlaces(ranking_.places(), merged);
    EXPECT_EQ(readFile(), formatSettings(merged, 7, codec_));
}

TEST_F(ChangedBehindTest, AFileChangedIntoSomethingUnreadableIsNotWrittenOver) {
    const std::string twentyLines = "x\r\n1\r\n" + repeat("\r\n 0 \r\n", 9);
    replaceBehind(twentyLines);
    auto outcome = save();
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.failure().words().find("読み込めません"), std::string::npos);
    EXPECT_EQ(readFile(), twentyLines);
    expectPlaces(ranking_.places(), placesOf({{"A", 20}}));

    // Mended behind the program again: the next save merges and writes.
    replaceBehind(formatSettings(placesOf({{"B", 10}}), 30, codec_));
    EXPECT_EQ(save().value(), SettingsFile::SaveOutcome::Merged);
    expectPlaces(ranking_.places(), placesOf({{"B", 10}, {"A", 20}}));
}

}  // namespace
}  // namespace yubimaru
