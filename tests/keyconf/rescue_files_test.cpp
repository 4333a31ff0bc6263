#include "keyconf/rescue_files.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>

#include <fstream>
#include <iterator>

#include "keyconf/ranking_places.h"
#include "keyconf/settings_format.h"
#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;

TEST(RescueFolder, FollowsTheStateHomeRules) {
    struct Case {
        const char* stateHome;
        const char* home;
        std::optional<fs::path> folder;
    };
    const Case cases[] = {
        {"/state", "/home/u", fs::path("/state/yubimaru")},
        {"", "/home/u", fs::path("/home/u/.local/state/yubimaru")},
        {"relative/state", "/home/u", fs::path("/home/u/.local/state/yubimaru")},
        {"", "", std::nullopt},
        {"", "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rescueFolder(c.stateHome, c.home), c.folder) << "'" << c.stateHome << "' '" << c.home << "'";
    }
}

TEST(RescueFiles, AreWrittenInTheSettingsFormatAndListedByTime) {
    std::string pattern = (fs::temp_directory_path() / "yubimaru-rescue-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = fs::path(pattern) / "state" / "yubimaru";  // made on the first write
    Cp932Codec codec;
    PosixFileAccess files;
    const RescueFiles rescue(folder, codec, files);
    EXPECT_TRUE(rescue.list().empty());

    Ranking ranking;
    ranking.places() = testing::placesOf({{"佐藤", 12.5}});
    auto later = rescue.write(ranking, 30, {2026, 12, 14, 1, 2, 3});
    auto earlier = rescue.write(ranking, 7, {2026, 1, 5, 23, 59, 9});
    ASSERT_TRUE(later.ok()) << later.failure().words();
    ASSERT_TRUE(earlier.ok());
    EXPECT_EQ(later.value(), folder / "Key.conf.unsaved-20261214-010203");
    std::ofstream(folder / "Key.conf.unsaved-notes") << "not one";

    EXPECT_EQ(rescue.list(), (std::vector<fs::path>{folder / "Key.conf.unsaved-20260105-235909",
                                                    folder / "Key.conf.unsaved-20261214-010203"}));
    std::ifstream in(folder / "Key.conf.unsaved-20261214-010203", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, formatSettings(ranking.places(), 30, codec));
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove_all(pattern);
}

// Two programs stopped in the same second, or a file that took the name first: each rescue
// keeps its own file, and none is written over.
TEST(RescueFiles, RescuesOfOneSecondEachKeepTheirOwnFile) {
    std::string pattern = (fs::temp_directory_path() / "yubimaru-rescue-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder(pattern);
    Cp932Codec codec;
    PosixFileAccess files;
    const RescueFiles rescue(folder, codec, files);
    const LocalTime second{2026, 12, 14, 1, 2, 3};

    std::vector<std::string> written;
    for (const double time : {12.5, 9.5, 7.5}) {
        Ranking ranking;
        ranking.places() = testing::placesOf({{"佐藤", time}});
        auto result = rescue.write(ranking, 30, second);
        ASSERT_TRUE(result.ok()) << result.failure().words();
        written.push_back(result.value().filename().string());
        std::ifstream in(result.value(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  formatSettings(ranking.places(), 30, codec));
    }
    EXPECT_EQ(written,
              (std::vector<std::string>{"Key.conf.unsaved-20261214-010203", "Key.conf.unsaved-20261214-010203-2",
                                        "Key.conf.unsaved-20261214-010203-3"}));
    EXPECT_EQ(rescue.list().size(), 3u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 3u) << "no temporary file is left";
    fs::remove_all(pattern);
}

// The next start's list: numbers within one second in natural order, "-2" before "-10", a
// number too long for any integer type among them.
TEST(RescueFiles, AreListedBySecondThenByNumber) {
    std::string pattern = (fs::temp_directory_path() / "yubimaru-rescue-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder(pattern);
    const std::vector<std::string> ordered = {
        "20261214-010203",
        "20261214-010203-2",
        "20261214-010203-002x",
        "20261214-010203-10",
        "20261214-010203-99999999999999999999999",
        "20261214-010204",
    };
    for (const auto& stamp : ordered) std::ofstream(folder / ("Key.conf.unsaved-" + stamp)) << "";
    Cp932Codec codec;
    PosixFileAccess files;
    std::vector<std::string> listed;
    for (const auto& file : RescueFiles(folder, codec, files).list()) listed.push_back(file.filename().string());
    EXPECT_EQ(listed,
              (std::vector<std::string>{"Key.conf.unsaved-20261214-010203", "Key.conf.unsaved-20261214-010203-2",
                                        "Key.conf.unsaved-20261214-010203-10",
                                        "Key.conf.unsaved-20261214-010203-99999999999999999999999",
                                        "Key.conf.unsaved-20261214-010204"}));
    fs::remove_all(pattern);
}

// However many files there are, the message names ten at most, with their count and folder.
TEST(RescueFiles, TheNoticeNamesTenAtMost) {
    const fs::path folder = "/home/a/.local/state/yubimaru";
    const auto files = [&](int count) {
        std::vector<fs::path> found;
        for (int n = 1; n <= count; ++n)
            found.push_back(folder / ("Key.conf.unsaved-20261214-010203-" + std::to_string(n)));
        return found;
    };
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

    const std::string one = rescueFilesNotice(files(1), folder);
    EXPECT_NE(one.find((folder / "Key.conf.unsaved-20261214-010203-1").string()), std::string::npos) << one;
    EXPECT_EQ(lines(rescueFilesNotice(files(10), folder)), 11);

    for (const int count : {11, 300}) {
        const std::string text = rescueFilesNotice(files(count), folder);
        SCOPED_TRACE(text);
        EXPECT_EQ(lines(text), 12);
        EXPECT_NE(text.find("「" + folder.string() + "」の" + std::to_string(count) + "個"), std::string::npos);
        EXPECT_NE(text.find("\n" + folder.string() + "/Key.conf.unsaved-20261214-010203-10\n"), std::string::npos);
        EXPECT_EQ(text.find("-11\n"), std::string::npos);
        EXPECT_NE(text.find("ほか" + std::to_string(count - 10) + "個"), std::string::npos);
    }
}

TEST(RescueFiles, AFolderThatCannotBeMadeIsReported) {
    Cp932Codec codec;
    PosixFileAccess files;
    const RescueFiles rescue("/proc/version/yubimaru", codec, files);
    auto result = rescue.write(Ranking{}, 30, {2026, 12, 14, 1, 2, 3});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.failure().words().find("/proc/version/yubimaru/Key.conf.unsaved-20261214-010203"),
              std::string::npos)
        << result.failure().words();
}

}  // namespace
}  // namespace yubimaru
