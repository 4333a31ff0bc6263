#include "owntext/sentence_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owntext/code_points.h"

namespace yubimaru {
namespace {

std::size_t lengthOf(const std::string& text) { return charactersOf(text)->size(); }

TEST(SentenceSplit, CutsAtStopsMarksAndLineEnds) {
    struct Case {
        std::string text;
        std::vector<std::string> sentences;
    };
    const Case cases[] = {
        {"今日は晴れ。明日は雨！本当？", {"今日は晴れ。", "明日は雨！", "本当？"}},
        {"一行目\r\n二行目\n\n  三行目　", {"一行目", "二行目", "三行目"}},
        // The marks and brackets that close a sentence stay with it.
        {"「行くの？！」と聞いた。", {"「行くの？！」", "と聞いた。"}},
        {"Really? Yes!", {"Really?", "Yes!"}},
        {"タブ\tの入った文。", {"タブ の入った文。"}},
        {"\n \t\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitSentences(c.text), c.sentences) << c.text;
}

TEST(SentenceSplit, CutsALongSentenceAfterItsLastCommaWithinTheLimit) {
    std::string first;
    for (int i = 0; i < 39; ++i) first += "あ";
    first += "、";
    std::string second;
    for (int i = 0; i < 30; ++i) second += "い";
    const auto sentences = splitSentences(first + second + "。");
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0], first);
    EXPECT_EQ(sentences[1], second + "。");
}

TEST(SentenceSplit, CutsALineOfTenThousandCharactersWithoutCommasAtTheLimit) {
    std::string line;
    for (int i = 0; i < 10000; ++i) line += i % 2 ? "字" : "か";
    const auto sentences = splitSentences(line);
    std::string joined;
    for (const std::string& sentence : sentences) {
        EXPECT_LE(lengthOf(sentence), longestSentence);
        joined += sentence;
    }
    EXPECT_EQ(joined, line);
    EXPECT_EQ(sentences.size(), (10000 + longestSentence - 1) / longestSentence);
}

}  // namespace
}  // namespace yubimaru
