// The keeper of "Key.conf" over real files in a private folder: when the file is written, which
// record takes a name, a file changed behind the program, and the last save as the program ends.

#include "keyconf/key_conf_keeper.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "keyconf/ranking_places.h"
#include "keyconf/settings_format.h"
#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using testing::expectPlaces;
using testing::placesOf;

// The disk, except that replacing a file's contents fails while `refuseWrites` holds, as on a
// full disk; reading still works.
class RefusingFiles final : public FileAccess {
public:
    bool refuseWrites = false;

    Expected<FileContent> readSmallFile(const fs::path& file, std::size_t maxBytes) const override {
        return disk_.readSmallFile(file, maxBytes);
    }
    Expected<FileStamp> replaceFileContents(const fs::path& file, std::string_view bytes) const override {
        if (refuseWrites) return Failure("書き込めません（No space left on device）");
        return disk_.replaceFileContents(file, bytes);
    }
    Expected<FileStamp> replaceUnlessLink(const fs::path& file, std::string_view bytes) const override {
        return disk_.replaceUnlessLink(file, bytes);
    }
    Expected<FileStamp> createFile(const fs::path& file, std::string_view bytes) const override {
        return disk_.createFile(file, bytes);
    }
    std::optional<FileStamp> stamp(const fs::path& file) const override { return disk_.stamp(file); }
    Status makeFolders(const fs::path& folder) const override { return disk_.makeFolders(folder); }
    std::vector<std::string> fileNames(const fs::path& folder) const override { return disk_.fileNames(folder); }
    void removeLeftovers(const fs::path& file) const override { disk_.removeLeftovers(file); }
    Expected<std::unique_ptr<FileBeingWritten>> writeBeside(const fs::path& target) const override {
        return disk_.writeBeside(target);
    }

private:
    PosixFileAccess disk_;
};

class KeyConfKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "yubimaru-keeper-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "Key.conf";
        writeFile(formatSettings(placesOf({{"A", 20}}), 30, codec_));
    }
    void TearDown() override { fs::remove_all(folder_); }

    KeyConfKeeper& loadedKeeper() {
        keeper_.emplace(path_, codec_, files_, folder_ / "state");
        EXPECT_EQ(keeper_->load().value(), 30);
        return *keeper_;
    }
    void writeFile(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string readFile() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // New content put in place the way a restore or a sync tool does: a new file renamed over.
    void replaceBehind(const Ranking::Places& places) const {
        std::ofstream(folder_ / "restored", std::ios::binary) << formatSettings(places, 30, codec_);
        fs::rename(folder_ / "restored", path_);
    }
    std::string fileWith(const Ranking::Places& places, std::int16_t count) const {
        return formatSettings(places, count, codec_);
    }

    fs::path folder_;
    fs::path path_;
    Cp932Codec codec_;
    RefusingFiles files_;
    std::optional<KeyConfKeeper> keeper_;
};

TEST_F(KeyConfKeeperTest, AFileThatWasNotReadIsNeverWritten) {
    fs::remove(path_);
    KeyConfKeeper keeper(path_, codec_, files_, folder_ / "state");
    ASSERT_FALSE(keeper.load().ok());
    EXPECT_FALSE(keeper.loaded());

    EXPECT_FALSE(keeper.save("7").written.ok());
    EXPECT_FALSE(keeper.recordTime(3, "7").written.ok());
    const auto last = keeper.saveOrRescue("7", "", LocalTime{2026, 12, 14, 1, 2, 3});
    EXPECT_FALSE(last.saved);
    EXPECT_TRUE(last.said.empty());
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_FALSE(fs::exists(folder_ / "state")) << "nothing rescued either";
}

// A record is in the file the moment it exists; only the name box opened for it names it, and a
// reset takes it with the table.
TEST_F(KeyConfKeeperTest, ARecordIsWrittenAtOnceAndNamedOnlyFromItsOwnNameBox) {
    KeyConfKeeper& keeper = loadedKeeper();
    EXPECT_FALSE(keeper.recordTime(12.5, "7").message());
    EXPECT_EQ(readFile(), fileWith(placesOf({{"", 12.5}, {"A", 20}}), 7));

    EXPECT_FALSE(keeper.nameRecord("早すぎ", "7")) << "its name box is not open yet";
    EXPECT_EQ(keeper.askName(), 0);
    EXPECT_EQ(keeper.placeAsked(), 0);
    const auto named = keeper.nameRecord("😀じろう", "8");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->place, 0);
    EXPECT_FALSE(named->saved.message());
    EXPECT_EQ(readFile(), fileWith(placesOf({{"?じろう", 12.5}, {"A", 20}}), 8)) << "named as the file gives it back";
    EXPECT_FALSE(keeper.nameRecord("二度目", "8")) << "the record has its name";

    // A time that takes no place writes nothing.
    for (int i = 0; i < 8; ++i) keeper.recordTime(30 + i, "8");
    fs::remove(path_);
    EXPECT_FALSE(keeper.recordTime(99, "8").message());
    EXPECT_FALSE(fs::exists(path_));

    keeper.recordTime(1, "8");
    keeper.askName();
    EXPECT_FALSE(keeper.clear("9").message());
    EXPECT_FALSE(keeper.nameRecord("消えた", "9")) << "the reset took the record awaiting its name";
    EXPECT_EQ(readFile(), fileWith({}, 9));
}

// A file changed behind the program is merged at the next write; the record awaiting its name
// follows its entry, or is gone with it when it fell out of the ten.
TEST_F(KeyConfKeeperTest, TheRecordAwaitingItsNameFollowsItsEntryThroughAMerge) {
    KeyConfKeeper& keeper = loadedKeeper();
    keeper.recordTime(15, "7");
    ASSERT_EQ(keeper.askName(), 0);
    replaceBehind(placesOf({{"佐藤", 12.5}}));

    const auto named = keeper.nameRecord("新", "7");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->place, 1);
    EXPECT_TRUE(named->saved.merged);
    EXPECT_EQ(named->saved.message(), "「Key.conf」がほかで書き換えられていたので、両方の記録を合わせて保存しました。");
    EXPECT_EQ(readFile(), fileWith(placesOf({{"佐藤", 12.5}, {"新", 15}, {"A", 20}}), 7));

    keeper.recordTime(19, "7");
    ASSERT_EQ(keeper.askName(), 2);
    Ranking::Places better{};
    for (int i = 0; i < Ranking::placeCount; ++i) better[i] = {"速い", 1.0 + i};
    replaceBehind(better);
    EXPECT_TRUE(keeper.save("7").merged);
    EXPECT_EQ(keeper.placeAsked(), std::nullopt);
    EXPECT_FALSE(keeper.nameRecord("落ちた", "7")) << "the record fell out of the ten";
    expectPlaces(keeper.ranking().places(), better);
}

// The merge changes the ranking before the write, so the record must follow it even when the
// write then fails: the name typed afterwards goes to the record, not to whoever took its place.
TEST_F(KeyConfKeeperTest, AMergeWhoseWriteFailsStillMovesTheRecordAwaitingItsName) {
    KeyConfKeeper& keeper = loadedKeeper();
    keeper.recordTime(15, "7");
    ASSERT_EQ(keeper.askName(), 0);
    replaceBehind(placesOf({{"佐藤", 12.5}}));
    files_.refuseWrites = true;

    const auto failed = keeper.save("7");
    ASSERT_FALSE(failed.written.ok());
    EXPECT_TRUE(failed.merged) << "the ranking shown is out of date";
    EXPECT_EQ(failed.message(), failed.written.failure().words());
    EXPECT_EQ(keeper.placeAsked(), 1);

    files_.refuseWrites = false;
    const auto named = keeper.nameRecord("新", "7");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->place, 1);
    EXPECT_EQ(readFile(), fileWith(placesOf({{"佐藤", 12.5}, {"新", 15}, {"A", 20}}), 7));
}

// As the program ends: a name typed but not confirmed is kept as typed, and what the file
// refuses goes to a rescue file that the next start names.
TEST_F(KeyConfKeeperTest, TheLastSaveKeepsATypedNameAndRescuesWhatTheFileRefuses) {
    KeyConfKeeper& keeper = loadedKeeper();
    keeper.recordTime(3.5, "7");
    auto last = keeper.saveAsTheProgramEnds("7", "途中\t");
    EXPECT_TRUE(last.saved);
    EXPECT_EQ(readFile(), fileWith(placesOf({{"", 3.5}, {"A", 20}}), 7)) << "no name box was open for it";

    keeper.askName();
    fs::remove(path_);
    fs::create_directory(path_);  // cannot be replaced by a file
    last = keeper.saveOrRescue("5", "途中\t", LocalTime{2026, 12, 14, 1, 2, 3});
    EXPECT_FALSE(last.saved);
    EXPECT_TRUE(last.kept());
    const fs::path rescued = folder_ / "state" / "Key.conf.unsaved-20261214-010203";
    ASSERT_EQ(last.said.size(), 2U);
    EXPECT_NE(last.said[0].find("Key.conf"), std::string::npos) << last.said[0];
    EXPECT_NE(last.said[1].find(rescued.string()), std::string::npos) << last.said[1];
    std::ifstream in(rescued, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              fileWith(placesOf({{"途中 ", 3.5}, {"A", 20}}), 5));
    const auto told = keeper.rescueFilesMessage();
    ASSERT_TRUE(told);
    EXPECT_NE(told->find(rescued.string()), std::string::npos) << *told;

    // Without a home folder there is nowhere to rescue to, and it says so.
    KeyConfKeeper homeless(folder_ / "other.conf", codec_, files_, std::nullopt);
    std::ofstream(folder_ / "other.conf", std::ios::binary) << fileWith({}, 30);
    ASSERT_TRUE(homeless.load().ok());
    fs::remove(folder_ / "other.conf");
    fs::create_directory(folder_ / "other.conf");
    last = homeless.saveOrRescue("5", "", LocalTime{2026, 12, 14, 1, 2, 3});
    EXPECT_FALSE(last.saved);
    EXPECT_FALSE(last.kept());
    ASSERT_EQ(last.said.size(), 2U);
    EXPECT_NE(last.said[1].find("HOME"), std::string::npos) << last.said[1];
    EXPECT_FALSE(homeless.rescueFilesMessage());
}

}  // namespace
}  // namespace yubimaru
