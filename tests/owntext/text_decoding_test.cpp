#include "owntext/text_decoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

using testing::WorkingFolder;

class TextDecoding : public ::testing::Test {
protected:
    WorkingFolder folder;
    PosixFileAccess files;
    Cp932Codec cp932;
};

TEST_F(TextDecoding, ReadsUtf8AndShiftJisFilesAlike) {
    const std::string text = "吾輩は猫である。名前はまだ無い～①";
    folder.write("utf8.txt", text);
    folder.write("bom.txt", "\xEF\xBB\xBF" + text);
    folder.write("sjis.txt", cp932.encode(text));
    ASSERT_NE(cp932.encode(text), text);
    for (const char* name : {"utf8.txt", "bom.txt", "sjis.txt"}) {
        const auto read = readTextFile(folder.file(name), files, cp932);
        ASSERT_TRUE(read.ok()) << name << ": " << read.failure().words();
        EXPECT_EQ(read.value(), text) << name;
    }
}

TEST_F(TextDecoding, RefusesWhatIsNoTextAndSaysWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {
        {"binary.txt", std::string("PK\x03\x04\0\0abc", 9), "バイナリ"},
        {"neither.txt", "\x82\xA0\xFF\xFE\x80", "UTF-8 でも Shift_JIS でもありません"},
        {"empty.txt", "", "空です"},
        {"spaces.txt", " \r\n\t　\n", "空です"},
    };
    for (const Case& c : cases) {
        folder.write(c.name, c.bytes);
        const auto read = readTextFile(folder.file(c.name), files, cp932);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_NE(read.failure().words().find(c.said), std::string::npos) << read.failure().words();
        EXPECT_NE(read.failure().words().find(c.name), std::string::npos) << read.failure().words();
    }
}

TEST_F(TextDecoding, RefusesMoreThanAMegabyteFromItsSize) {
    // A sparse file of 2 GB: read, it would take the memory and the time; its size alone refuses it.
    folder.write("large.txt", "");
    std::filesystem::resize_file(folder.file("large.txt"), std::uintmax_t{2} << 30);
    const auto read = readTextFile(folder.file("large.txt"), files, cp932);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.failure().words().find("1 MB"), std::string::npos) << read.failure().words();
    EXPECT_FALSE(decodeText(std::string(largestText + 1, 'a'), cp932).ok());
    EXPECT_TRUE(decodeText(std::string(largestText, 'a'), cp932).ok());
}

TEST_F(TextDecoding, AMissingFileIsNamed) {
    const auto read = readTextFile(folder.file("nowhere.txt"), files, cp932);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.failure().words().find("nowhere.txt"), std::string::npos) << read.failure().words();
}

}  // namespace
}  // namespace yubimaru
