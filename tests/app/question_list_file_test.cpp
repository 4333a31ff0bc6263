// Which file a list of questions is read from, over real files: the learner's own in the
// working folder, or the shipped one in place of a copy an older launcher made.

#include "app/question_list_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix_file_access.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using testing::WorkingFolder;

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The list of this checkout is one of the lists shipped, so an older launcher's copy of it is
// known as such once a newer list is shipped.
TEST(QuestionListFileTest, TheShippedWordListIsAmongTheVersionsKnown) {
    const std::string shipped = fileBytes(fs::path(YUBIMARU_DATA_DIR) / "words.txt");
    ASSERT_FALSE(shipped.empty());
    const bool known = std::ranges::any_of(shippedWordLists, [&](const ShippedVersion& version) {
        return version.size == shipped.size() && version.hash == fnv1aHash(shipped);
    });
    EXPECT_TRUE(known) << "add {" << shipped.size() << ", 0x" << std::hex << fnv1aHash(shipped)
                       << "} to shippedWordLists, keeping the rows there";
}

TEST(QuestionListFileTest, TheHashIsFnv1a) {
    EXPECT_EQ(fnv1aHash(""), 0xcbf29ce484222325U);
    EXPECT_EQ(fnv1aHash("a"), 0xaf63dc4c8601ec8cU);
    EXPECT_EQ(fnv1aHash("foobar"), 0x85944171f73967e8U);
}

// The working folder's "words.txt" beside a shipped folder whose list is newer than the one of
// this checkout, which stands for an older launcher's copy.
TEST(QuestionListFileTest, TheLearnersOwnListIsTheirsAndACopyOfAShippedOneIsNot) {
    const std::string earlier = fileBytes(fs::path(YUBIMARU_DATA_DIR) / "words.txt");
    const std::string newer = "# a later version's list\nがっこう\t学校\n";
    const struct {
        const char* what;
        void (*prepare)(const WorkingFolder&, const std::string& earlier, const std::string& newer);
        bool learners;
    } cases[] = {
        {"nothing there", [](const WorkingFolder&, const std::string&, const std::string&) {}, false},
        {"an older launcher's copy",
         [](const WorkingFolder& f, const std::string& e, const std::string&) { f.write("words.txt", e); }, false},
        {"a copy of the shipped list",
         [](const WorkingFolder& f, const std::string&, const std::string& n) { f.write("words.txt", n); }, false},
        {"the older copy with a word added",
         [](const WorkingFolder& f, const std::string& e, const std::string&) {
             f.write("words.txt", e + "そら\t空\n");
         },
         true},
        {"the older copy with CR LF line ends",
         [](const WorkingFolder& f, const std::string& e, const std::string&) {
             std::string crlf;
             for (const char c : e) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             f.write("words.txt", crlf);
         },
         true},
        {"a list of the learner's",
         [](const WorkingFolder& f, const std::string&, const std::string&) { f.write("words.txt", "そら\t空\n"); },
         true},
        {"an empty file",
         [](const WorkingFolder& f, const std::string&, const std::string&) { f.write("words.txt", ""); }, true},
        {"a link to nothing",
         [](const WorkingFolder& f, const std::string&, const std::string&) {
             fs::create_symlink(f.file("gone.txt"), f.file("words.txt"));
         },
         true},
        {"a folder",
         [](const WorkingFolder& f, const std::string&, const std::string&) {
             fs::create_directory(f.file("words.txt"));
         },
         true},
    };
    PosixFileAccess files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        fs::create_directory(folder.file("shipped"));
        std::ofstream(folder.file("shipped") / "words.txt", std::ios::binary) << newer;
        c.prepare(folder, earlier, newer);
        const std::string before = fs::is_regular_file(folder.file("words.txt")) ? folder.read("words.txt") : "";

        const QuestionListFile chosen = questionListFile("words.txt", folder.file("shipped"), shippedWordLists, files);

        EXPECT_EQ(chosen.learners, c.learners);
        EXPECT_EQ(chosen.path, c.learners ? fs::path("words.txt") : folder.file("shipped") / "words.txt");
        if (fs::is_regular_file(folder.file("words.txt"))) {
            EXPECT_EQ(folder.read("words.txt"), before) << "never written";
        }
    }
}

// A list never shipped before ("sentences.txt") is the learner's whatever it holds, unless it is
// the shipped one itself.
TEST(QuestionListFileTest, AListWithNoEarlierVersionsIsTheLearnersUnlessItIsTheShippedOne) {
    PosixFileAccess files;
    WorkingFolder folder;
    fs::create_directory(folder.file("shipped"));
    std::ofstream(folder.file("shipped") / "sentences.txt", std::ios::binary) << "そら が あおい 。\n";
    EXPECT_EQ(questionListFile("sentences.txt", folder.file("shipped"), shippedSentenceLists, files).path,
              folder.file("shipped") / "sentences.txt");
    folder.write("sentences.txt", "そら が あおい 。\n");
    EXPECT_FALSE(questionListFile("sentences.txt", folder.file("shipped"), shippedSentenceLists, files).learners);
    folder.write("sentences.txt", "うみ が ひろい 。\n");
    EXPECT_TRUE(questionListFile("sentences.txt", folder.file("shipped"), shippedSentenceLists, files).learners);
}

// Started without its launcher, the program knows no shipped folder: the working folder's list is
// read, whatever is there or not, and is no one's own.
TEST(QuestionListFileTest, WithoutAShippedFolderTheWorkingFoldersListIsRead) {
    PosixFileAccess files;
    WorkingFolder folder;
    for (const bool there : {false, true}) {
        if (there) folder.write("words.txt", "そら\t空\n");
        const QuestionListFile chosen = questionListFile("words.txt", {}, shippedWordLists, files);
        EXPECT_EQ(chosen.path, fs::path("words.txt")) << there;
        EXPECT_FALSE(chosen.learners) << there;
    }
}

}  // namespace
}  // namespace yubimaru
