#include "owntext/draft_sentence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yubimaru {
namespace {

TEST(DraftSentence, GivesEachWordItsPartAndMarksTheWordsWithoutAReading) {
    struct Case {
        const char* what;
        std::vector<Morpheme> words;
        std::vector<DraftPart> parts;
    };
    const Case cases[] = {
        {"kanji read in hiragana, particles as written",
         {{"東京", "トウキョウ"}, {"へ", "ヘ"}, {"行っ", "イッ"}, {"た", "タ"}, {"。", "。"}},
         {{"東京", "とうきょう", false},
          {"へ", "へ", false},
          {"行っ", "いっ", false},
          {"た", "た", false},
          {"。", "。", false}}},
        {"katakana words keep katakana",
         {{"コーヒー", "コーヒー"}, {"を", "ヲ"}, {"飲む", "ノム"}},
         {{"コーヒーを", "コーヒーを", false}, {"飲む", "のむ", false}}},
        {"katakana beside kanji stays katakana",
         {{"消しゴム", "ケシゴム"}, {"ドイツ語", "ドイツゴ"}, {"Ｔシャツ", "ティーシャツ"}},
         {{"消しゴム", "けしゴム", false}, {"ドイツ語", "ドイツご", false}, {"Ｔシャツ", "てぃーシャツ", false}}},
        {"symbols read as themselves are passed over",
         {{"「", "「"}, {"はい", "ハイ"}, {"」", "」"}, {"？", "？"}},
         {{"「", "", false}, {"はい", "はい", false}, {"」", "", false}, {"？", "", false}}},
        {"numbers, latin letters and unknown words are marked",
         {{"12", ""}, {"月", "ツキ"}, {"ABC", ""}, {"薔薇薇", ""}},
         {{"12", "", true}, {"月", "つき", false}, {"ABC", "", true}, {"薔薇薇", "", true}}},
        {"the file's separators become full-width", {{"A|B", ""}, {"#", "#"}}, {{"A｜B", "", true}, {"＃", "", false}}},
        {"a reading no key types is not taken", {{"ゐる", "ヰル"}}, {{"ゐる", "", true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(draftOf(c.words).parts, c.parts) << c.what;
}

TEST(DraftSentence, WithoutAnAnalyserCutsRunsOfOneKind) {
    EXPECT_EQ(characterRuns("今日は12月「ABC」です。"), (std::vector<Morpheme>{{"今日", ""},
                                                                               {"は", "は"},
                                                                               {"12", ""},
                                                                               {"月", ""},
                                                                               {"「", "「"},
                                                                               {"ABC", ""},
                                                                               {"」", "」"},
                                                                               {"です。", "です。"}}));
}

TEST(DraftSentence, TheSentenceHoldsEveryPartAsTheFileWill) {
    const DraftSentence draft = draftOf({{"雨", "アメ"}, {"ABC", ""}, {"だ", "ダ"}});
    EXPECT_EQ(draft.written(), "雨ABCだ");
    EXPECT_EQ(draft.sentence(), (Sentence{{{"雨", "あめ"}, {"ABC", ""}, {"だ", "だ"}}}));
}

}  // namespace
}  // namespace yubimaru
