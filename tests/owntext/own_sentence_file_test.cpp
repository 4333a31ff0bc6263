#include "owntext/own_sentence_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/posix_file_access.h"
#include "practice/sentence_list_reader.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

using testing::WorkingFolder;

const SentenceList rain{{{{"「", ""}, {"雨", "あめ"}, {"が", "が"}, {"12月", "じゅうにがつ"}, {"」", ""}}}};
const SentenceList coffee{{{{"コーヒー", "コーヒー"}, {"を", "を"}, {"ABC", ""}, {"飲む", "のむ"}, {"。", "。"}}}};

class OwnSentences : public ::testing::Test {
protected:
    WorkingFolder folder;
    PosixFileAccess files;
    OwnSentenceFile own{folder.file(ownSentencesFileName), files};

    SentenceList readBack() const {
        const auto read = readSentenceList(own.path(), files);
        EXPECT_TRUE(read.ok()) << read.failure().words();
        return read.ok() ? read.value() : SentenceList{};
    }
};

TEST_F(OwnSentences, SavedSentencesReadBackAsTheyWere) {
    EXPECT_EQ(sentenceLine(rain[0]), "「| 雨|あめ が 12月|じゅうにがつ 」|");
    ASSERT_TRUE(own.save(rain, SaveChoice::Add, std::nullopt).ok());
    EXPECT_EQ(readBack(), rain);
    const auto read = own.read();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), rain);
}

TEST_F(OwnSentences, AddingKeepsTheLinesAndCommentsThereAndReplacingDoesNot) {
    folder.write(ownSentencesFileName, "# 手で書いた\n猫|ねこ が いる");
    ASSERT_TRUE(own.save(coffee, SaveChoice::Add, own.stamp()).ok());
    EXPECT_EQ(folder.read(ownSentencesFileName), "# 手で書いた\n猫|ねこ が いる\nコーヒー を ABC| 飲む|のむ 。\n");
    ASSERT_TRUE(own.save(rain, SaveChoice::Replace, own.stamp()).ok());
    EXPECT_EQ(readBack(), rain);
}

TEST_F(OwnSentences, NeverWritesOverAFileItCannotReadOrOneThatChanged) {
    struct Case {
        const char* what;
        std::string bytes;
        bool askedBefore;  // the learner was asked about this very version
        const char* said;
    };
    const Case cases[] = {
        {"damaged by hand", "猫|ねこ が いる\n犬|dog\n", true, "2行目"},
        {"not UTF-8", "\x94\x4C|\x82\xCB\x82\xB1\n", true, "1行目"},
        {"changed since the question", "猫|ねこ\n", false, "ほかで変わりました"},
    };
    for (const SaveChoice choice : {SaveChoice::Add, SaveChoice::Replace}) {
        for (const Case& c : cases) {
            folder.write(ownSentencesFileName, "前の版\n");
            const auto asked = own.stamp();
            folder.write(ownSentencesFileName, c.bytes);
            const Status saved = own.save(rain, choice, c.askedBefore ? own.stamp() : asked);
            ASSERT_FALSE(saved.ok()) << c.what;
            EXPECT_NE(saved.failure().words().find(c.said), std::string::npos) << saved.failure().words();
            EXPECT_EQ(folder.read(ownSentencesFileName), c.bytes) << c.what;
        }
    }
}

TEST_F(OwnSentences, AFileThatCameMeanwhileIsNotWrittenOver) {
    folder.write(ownSentencesFileName, "猫|ねこ\n");
    const Status saved = own.save(rain, SaveChoice::Replace, std::nullopt);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(folder.read(ownSentencesFileName), "猫|ねこ\n");
}

TEST_F(OwnSentences, SentencesTheReaderWouldRefuseAreNotWritten) {
    const SentenceList nothingToType{{{{"ABC", ""}}}};
    const SentenceList badReading{{{{"雨", "ame"}}}};
    for (const SentenceList& sentences : {nothingToType, badReading}) {
        EXPECT_FALSE(own.save(sentences, SaveChoice::Add, std::nullopt).ok());
        EXPECT_FALSE(own.stamp());
    }
}

TEST_F(OwnSentences, ReadingWithoutAFileSaysHowToMakeOne) {
    const auto read = own.read();
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.failure().words().find("文章を読み込む"), std::string::npos) << read.failure().words();
    folder.write(ownSentencesFileName, "猫|ねこ\n犬|dog\n");
    const auto damaged = own.read();
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.failure().words().find("2行目"), std::string::npos) << damaged.failure().words();
}

}  // namespace
}  // namespace yubimaru
