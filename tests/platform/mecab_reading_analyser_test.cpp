#include "platform/mecab_reading_analyser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owntext/own_sentence_file.h"
#include "owntext/text_reader.h"
#include "platform/code_page_932.h"
#include "platform/posix_file_access.h"

namespace yubimaru {
namespace {

// The text's sentences as lines of the sentence file, the parts that need the learner's
// reading written "?".
std::vector<std::string> linesOf(const DraftText& text) {
    std::vector<std::string> lines;
    for (const DraftSentence& sentence : text.sentences) {
        std::string line = sentenceLine(sentence.sentence());
        for (const DraftPart& part : sentence.parts) {
            if (part.needsReading) line += " ?" + part.written;
        }
        lines.push_back(line);
    }
    return lines;
}

class MecabReadings : public ::testing::Test {
protected:
    PosixFileAccess files;
    Cp932Codec cp932;
    TextReader reader{[] { return loadMecab(); }, files, cp932};
};

TEST_F(MecabReadings, FindsTheReadingsATypistTypes) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Right as found: は and へ as written, katakana kept, symbols passed over.
        {"今日は東京へ行った。", {"今日|きょう は 東京|とうきょう へ 行っ|いっ た 。"}},
        {"「コーヒーを飲む？」", {"「| コーヒーを 飲む|のむ ？| 」|"}},
        {"山田さんは毎朝、駅まで歩きます。", {"山田|やまだ さんは 毎朝|まいあさ 、 駅|えき まで 歩き|あるき ます 。"}},
        // To be mended: the number has no reading and 月 is read つき, not がつ; latin letters have none.
        {"12月にABCを読む。", {"12| 月|つき に ABC| を 読む|よむ 。 ?12 ?ABC"}},
    };
    for (const Case& c : cases) {
        const auto read = reader.readPasted(c.text);
        ASSERT_TRUE(read.ok()) << read.failure().words();
        EXPECT_EQ(read.value().analyserMissing, "");
        EXPECT_EQ(linesOf(read.value()), c.lines) << c.text;
    }
}

TEST_F(MecabReadings, ReadsShiftJisAsItReadsUtf8) {
    const auto utf8 = reader.readPasted("雨が降る。");
    const auto sjis = reader.readPasted(cp932.encode("雨が降る。"));
    ASSERT_TRUE(utf8.ok() && sjis.ok());
    EXPECT_EQ(linesOf(sjis.value()), linesOf(utf8.value()));
    EXPECT_EQ(linesOf(utf8.value()), (std::vector<std::string>{"雨|あめ が 降る|ふる 。"}));
}

TEST(MecabMissing, EveryKanjiWaitsForTheLearnersReading) {
    struct Case {
        const char* what;
        MecabPlace place;
    };
    const Case cases[] = {
        {"no library", {.library = "libmecab-not-here.so.2"}},
        {"a library without MeCab", {.library = "libm.so.6"}},
        {"no dictionary", {.dictionary = "/nonexistent/ipadic-utf8"}},
    };
    PosixFileAccess files;
    Cp932Codec cp932;
    for (const Case& c : cases) {
        int loads = 0;
        TextReader reader(
            [&] {
                ++loads;
                return loadMecab(c.place);
            },
            files, cp932);
        EXPECT_EQ(loads, 0) << "loaded before a text was read";
        const auto first = reader.readPasted("今日は「晴れ」。");
        const auto second = reader.readPasted("雨。");
        ASSERT_TRUE(first.ok() && second.ok());
        EXPECT_EQ(loads, 1) << c.what;
        EXPECT_EQ(first.value().analyserMissing, mecabMissing) << c.what;
        EXPECT_EQ(linesOf(first.value()), (std::vector<std::string>{"今日| は 「| 晴| れ 」| 。 ?今日 ?晴"})) << c.what;
    }
}

}  // namespace
}  // namespace yubimaru
