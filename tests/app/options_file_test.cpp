// "Options.conf" over real files in a private folder: the kind read back from what the file holds,
// when it is written, and the files it leaves alone.

#include "app/options_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

namespace fs = std::filesystem;

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "yubimaru-options-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "Options.conf";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void writeFile(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string readFile() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
    fs::path path_;
    PosixFileAccess files_;
};

TEST_F(OptionsFileTest, TheKindIsReadFromItsLineAndAnythingElseIsKeys) {
    const struct {
        const char* what;
        std::string bytes;
        QuestionKind kind;
    } cases[] = {
        {"kana", "kind=kana\n", QuestionKind::Kana},
        {"words, CR LF, no last line end", "kind=words\r\n", QuestionKind::Words},
        {"keys with blanks around", " kind = keys \n", QuestionKind::Keys},
        {"among other lines", "# written by ゆびまる\ncolour=blue\nkind=kana", QuestionKind::Kana},
        {"the first kind line counts", "kind=words\nkind=kana\n", QuestionKind::Words},
        {"an unknown kind", "kind=romaji\n", QuestionKind::Keys},
        {"a kind in capitals", "kind=KANA\n", QuestionKind::Keys},
        {"no value", "kind=\n", QuestionKind::Keys},
        {"no kind line", "colour=blue\n", QuestionKind::Keys},
        {"empty", "", QuestionKind::Keys},
        {"not text", std::string("\0\xff\xfe kind", 8), QuestionKind::Keys},
    };
    for (const auto& c : cases) {
        writeFile(c.bytes);
        OptionsFile options(path_, files_);
        EXPECT_EQ(options.load(), c.kind) << c.what;
    }
}

TEST_F(OptionsFileTest, AChosenKindIsWrittenAndReadBackAtTheNextStart) {
    OptionsFile first(path_, files_);
    ASSERT_EQ(first.load(), QuestionKind::Keys);
    EXPECT_TRUE(first.remember(QuestionKind::Keys).ok()) << "nothing changed";
    EXPECT_FALSE(fs::exists(path_)) << "the default is not written";

    EXPECT_TRUE(first.remember(QuestionKind::Kana).ok());
    EXPECT_EQ(readFile(), "kind=kana\n");
    EXPECT_TRUE(first.remember(QuestionKind::Words).ok());
    EXPECT_EQ(readFile(), "kind=words\n");

    OptionsFile next(path_, files_);
    EXPECT_EQ(next.load(), QuestionKind::Words);
}

// The sentence strip's options, each from its own line; a file of an older version, or a value
// this program does not write, gives that option its default.
TEST_F(OptionsFileTest, TheStripOptionsAreReadFromTheirLinesAndAnythingElseIsTheirDefault) {
    const struct {
        const char* what;
        std::string bytes;
        StripOptions options;
    } cases[] = {
        {"a file with the kind alone", "kind=sentences\n", {}},
        {"every option changed", "reading=no\nromaji=no\nexam=yes\nexamMinutes=10\n", {false, false, true, 10}},
        {"blanks and CR LF", " exam = yes \r\n examMinutes = 5\r\n", {true, true, true, 5}},
        {"a time not offered", "exam=yes\nexamMinutes=7\n", {true, true, true, 1}},
        {"a time not a number", "examMinutes=3分\n", {}},
        {"a time of none", "examMinutes=\n", {}},
        {"words this program does not write", "reading=off\nromaji=0\nexam=true\n", {}},
        {"the first line of each counts", "romaji=no\nromaji=yes\n", {true, false, false, 1}},
        {"the learner's own sentences", "sentences=own\n", {true, true, false, 1, SentenceSource::Own}},
        {"sentences this program does not know", "sentences=mine\n", {}},
    };
    for (const auto& c : cases) {
        writeFile(c.bytes);
        OptionsFile options(path_, files_);
        options.load();
        EXPECT_EQ(options.stripOptions(), c.options) << c.what;
    }
}

TEST_F(OptionsFileTest, StripOptionsAreWrittenBesideTheKindAndReadBackAtTheNextStart) {
    writeFile("kind=sentences\r\n# mine\n");
    OptionsFile first(path_, files_);
    ASSERT_EQ(first.load(), QuestionKind::Sentences);
    EXPECT_TRUE(first.remember(StripOptions{}).ok()) << "nothing changed";
    EXPECT_EQ(readFile(), "kind=sentences\r\n# mine\n") << "the defaults are not written";

    EXPECT_TRUE(first.remember(StripOptions{false, true, true, 5}).ok());
    EXPECT_EQ(readFile(),
              "kind=sentences\r\n# mine\nreading=no\nromaji=yes\nexam=yes\nexamMinutes=5\nsentences=bundled\n");
    EXPECT_TRUE(first.remember(StripOptions{false, true, false, 5, SentenceSource::Own}).ok());
    EXPECT_TRUE(first.remember(QuestionKind::Kana).ok());
    EXPECT_EQ(readFile(), "kind=kana\r\n# mine\nreading=no\nromaji=yes\nexam=no\nexamMinutes=5\nsentences=own\n");

    OptionsFile next(path_, files_);
    EXPECT_EQ(next.load(), QuestionKind::Kana);
    EXPECT_EQ(next.stripOptions(), (StripOptions{false, true, false, 5, SentenceSource::Own}));
}

TEST_F(OptionsFileTest, OtherLinesAndTheirLineEndsAreKept) {
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"colour=blue\nkind=kana\r\nsize=2\n", "colour=blue\nkind=words\r\nsize=2\n"},
        {"colour=blue", "colour=blue\nkind=words\n"},
        {"kind=romaji\nkind=kana\n", "kind=words\nkind=kana\n"},
    };
    for (const auto& c : cases) {
        writeFile(c.before);
        OptionsFile options(path_, files_);
        options.load();
        EXPECT_TRUE(options.remember(QuestionKind::Words).ok());
        EXPECT_EQ(readFile(), c.after) << c.before;
    }
}

// An unknown kind stays in the file until the learner chooses one.
TEST_F(OptionsFileTest, AnUnknownKindIsKeptUntilAKindIsChosen) {
    writeFile("kind=romaji\n");
    OptionsFile options(path_, files_);
    ASSERT_EQ(options.load(), QuestionKind::Keys);
    EXPECT_TRUE(options.remember(QuestionKind::Keys).ok());
    EXPECT_EQ(readFile(), "kind=romaji\n");
    EXPECT_TRUE(options.remember(QuestionKind::Kana).ok());
    EXPECT_EQ(readFile(), "kind=kana\n");
}

TEST_F(OptionsFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const struct {
        const char* what;
        void (*prepare)(const fs::path&);
    } cases[] = {
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
        {"too large to be ours",
         [](const fs::path& path) {
             std::ofstream(path, std::ios::binary) << "kind=kana\n" << std::string(1 << 20, '#');
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(path_);
        c.prepare(path_);
        const auto before = fs::last_write_time(path_);
        OptionsFile options(path_, files_);
        EXPECT_EQ(options.load(), QuestionKind::Keys) << c.what;
        EXPECT_TRUE(options.remember(QuestionKind::Words).ok()) << c.what;
        EXPECT_EQ(options.stripOptions(), StripOptions{}) << c.what;
        EXPECT_TRUE(options.remember(StripOptions{false, false, true, 10}).ok()) << c.what;
        EXPECT_EQ(fs::last_write_time(path_), before) << c.what;
        EXPECT_EQ(fs::is_directory(path_), std::string(c.what) == "a folder") << c.what;
    }
}

// A link in the file's place is read through, but neither it nor what it points to is ever
// written: the choice is not kept and remember() says why; the link stays as it was.
TEST_F(OptionsFileTest, ALinkAndWhatItPointsToAreNeverWritten) {
    const fs::path elsewhere = folder_ / "elsewhere";
    const fs::path target = elsewhere / "shared.conf";
    const std::string targetBytes = "colour=blue\r\nkind=kana\r\n";
    const struct {
        const char* what;
        bool targetThere;
        bool linkedBeforeLoad;
        QuestionKind loaded;
    } cases[] = {
        {"a link to a file elsewhere", true, true, QuestionKind::Kana},
        {"a link to nothing", false, true, QuestionKind::Keys},
        {"a link put there after the file was read", true, false, QuestionKind::Words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(elsewhere);
        fs::remove(path_);
        fs::create_directory(elsewhere);
        if (c.targetThere) std::ofstream(target, std::ios::binary) << targetBytes;
        if (c.linkedBeforeLoad) {
            fs::create_symlink(target, path_);
        } else {
            writeFile("kind=words\n");
        }
        OptionsFile options(path_, files_);
        EXPECT_EQ(options.load(), c.loaded);
        if (!c.linkedBeforeLoad) {
            fs::remove(path_);
            fs::create_symlink(target, path_);
        }

        for (const QuestionKind kind : {QuestionKind::Keys, QuestionKind::Kana, QuestionKind::Words}) {
            if (kind == c.loaded) continue;
            const Status remembered = options.remember(kind);
            ASSERT_FALSE(remembered.ok());
            EXPECT_NE(remembered.failure().words().find("「" + path_.string() + "」"), std::string::npos)
                << remembered.failure().words();
            EXPECT_NE(remembered.failure().words().find("リンク"), std::string::npos) << remembered.failure().words();
        }
        ASSERT_TRUE(fs::is_symlink(path_));
        EXPECT_EQ(fs::read_symlink(path_), target);
        if (c.targetThere) {
            EXPECT_EQ(readFile(), targetBytes);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2) << "nothing left beside";
    }
}

// Other lines by name, as the kind's: set where they were, added at the end, taken out by an
// empty value; the rest of the file, the kind's line included, kept as it was.
TEST_F(OptionsFileTest, ANamedValueIsSetAddedAndTakenOutLeavingTheRest) {
    const struct {
        const char* what;
        std::string before;
        const char* value;
        std::string after;
    } cases[] = {
        {"added", "kind=kana\n", "told", "kind=kana\nown_words=told\n"},
        {"added to no file", "", "told", "own_words=told\n"},
        {"changed in its place, CR LF kept", "own_words=no\r\nkind=kana\r\n", "told",
         "own_words=told\r\nkind=kana\r\n"},
        {"taken out", "kind=kana\nown_words=told\nsize=2\n", "", "kind=kana\nsize=2\n"},
        {"taken out, the last line", "kind=kana\nown_words=told", "", "kind=kana\n"},
        {"no line to take out", "kind=kana", "", "kind=kana"},
        {"a name that only ends alike", "my_own_words=told\n", "told", "my_own_words=told\nown_words=told\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        if (!c.before.empty()) writeFile(c.before);
        OptionsFile options(path_, files_);
        const QuestionKind kind = options.load();
        EXPECT_TRUE(options.set("own_words", c.value).ok());
        EXPECT_EQ(options.value("own_words"), c.value);
        EXPECT_EQ(readFile(), c.after);

        OptionsFile next(path_, files_);
        EXPECT_EQ(next.load(), kind);
        EXPECT_EQ(next.value("own_words"), c.value) << "read back at the next start";
    }
}

TEST_F(OptionsFileTest, NothingIsWrittenBeforeTheFileIsRead) {
    OptionsFile options(path_, files_);
    EXPECT_TRUE(options.remember(QuestionKind::Kana).ok());
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(OptionsFileTest, AFailedWriteSaysSoAndTheNextChoiceTriesAgain) {
    const fs::path inMissingFolder = folder_ / "gone" / "Options.conf";
    OptionsFile options(inMissingFolder, files_);
    ASSERT_EQ(options.load(), QuestionKind::Keys);
    const Status remembered = options.remember(QuestionKind::Kana);
    ASSERT_FALSE(remembered.ok());
    EXPECT_NE(remembered.failure().words().find("Options.conf"), std::string::npos) << remembered.failure().words();

    fs::create_directory(folder_ / "gone");
    EXPECT_TRUE(options.remember(QuestionKind::Kana).ok());
    EXPECT_TRUE(fs::exists(inMissingFolder));
}

}  // namespace
}  // namespace yubimaru
