#include "practice/kana_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

// The walk, row by row: each row's kana in order, the rows one after another.
TEST(KanaWalk, AsksTheRowsInTheirOrder) {
    const struct {
        const char* row;
        std::size_t count;
        const char* kana;
    } rows[] = {
        {"五十音", 46, "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"},
        {"濁音と半濁音", 25, "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ"},
        {"拗音", 33,
         "きゃきゅきょしゃしゅしょちゃちゅちょにゃにゅにょひゃひゅひょみゃみゅみょりゃりゅりょぎゃぎゅぎょじゃじゅじょ"
         "びゃびゅびょぴゃぴゅぴょ"},
    };
    const auto walk = kanaWalk();
    std::size_t at = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        ASSERT_LE(at + row.count, walk.size());
        std::string asked;
        for (std::size_t i = at; i < at + row.count; ++i) {
            asked += walk[i];
            // Each question is one kana, or one with its small ゃ ゅ ょ, and can be typed.
            EXPECT_TRUE(RomajiJudge::forQuestion(walk[i])) << walk[i];
            EXPECT_TRUE(walk[i].size() == 3 || walk[i].size() == 6) << walk[i];
        }
        EXPECT_EQ(asked, row.kana);
        at += row.count;
    }
    EXPECT_EQ(at, walk.size());
}

}  // namespace
}  // namespace yubimaru
