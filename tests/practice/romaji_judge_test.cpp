#include "practice/romaji_judge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace yubimaru {
namespace {

KeyIndex key(char c) { return keyOfChar(std::string(1, c)); }

// A question, the keys pressed for it in order, and for each press whether it was taken (o) or
// refused as a miss (x); then what the answer box shows after them (typed | the rest of the
// guided spelling, nothing after | once answered) and the kana the next key belongs to.
struct JudgeCase {
    const char* question;
    const char* presses;
    const char* marks;
    const char* guide;
    int nextPlace;
};

TEST(RomajiJudge, JudgesEachPressAndGuidesTheNextKey) {
    const JudgeCase cases[] = {
        // clang-format off
        // Each accepted spelling of a few kana; a katakana is spelled as its hiragana.
        {"し", "SHI", "ooo", "shi|", 1},
        {"し", "SI", "oo", "si|", 1},
        {"し", "CI", "oo", "ci|", 1},
        {"シ", "SI", "oo", "si|", 1},
        {"ち", "CHI", "ooo", "chi|", 1},
        {"ち", "TI", "oo", "ti|", 1},
        {"つ", "TSU", "ooo", "tsu|", 1},
        {"つ", "TU", "oo", "tu|", 1},
        {"ふ", "FU", "oo", "fu|", 1},
        {"ふ", "HU", "oo", "hu|", 1},
        {"じ", "JI", "oo", "ji|", 1},
        {"じ", "ZI", "oo", "zi|", 1},
        {"ぢ", "DI", "oo", "di|", 1},
        {"づ", "DU", "oo", "du|", 1},
        {"を", "WO", "oo", "wo|", 1},
        // The guide shows the table's first spelling, then follows the one begun.
        {"し", "", "", "|shi", 0},
        {"し", "S", "o", "s|hi", 0},
        {"ち", "T", "o", "t|i", 0},
        // Contracted sounds, whole or kana by kana with a small kana.
        {"しゃ", "SHA", "ooo", "sha|", 2},
        {"しゃ", "SYA", "ooo", "sya|", 2},
        {"しゃ", "SILYA", "ooooo", "silya|", 2},
        {"ちゃ", "CHA", "ooo", "cha|", 2},
        {"ちゃ", "TYA", "ooo", "tya|", 2},
        {"ちゃ", "CYA", "ooo", "cya|", 2},
        {"じゃ", "JA", "oo", "ja|", 2},
        {"じゃ", "JYA", "ooo", "jya|", 2},
        {"じゃ", "ZYA", "ooo", "zya|", 2},
        {"きゃ", "KYA", "ooo", "kya|", 2},
        {"きゃ", "KIXYA", "ooooo", "kixya|", 2},
        {"きゃ", "KILYA", "ooooo", "kilya|", 2},
        {"きゃ", "KI", "oo", "ki|xya", 1},
        {"しゃ", "S", "o", "s|ha", 0},
        // Small kana alone.
        {"ぁ", "XA", "oo", "xa|", 1},
        {"ぁ", "LA", "oo", "la|", 1},
        {"っ", "XTU", "ooo", "xtu|", 1},
        {"っ", "LTU", "ooo", "ltu|", 1},
        {"っ", "XTSU", "oooo", "xtsu|", 1},
        // っ by doubling the next consonant, k s t p, or alone; never by doubling n.
        {"がっこう", "GAKKOU", "oooooo", "gakkou|", 4},
        {"がっこう", "GA", "oo", "ga|kkou", 1},
        {"がっこう", "GAK", "ooo", "gak|kou", 2},
        {"がっこう", "GAXTUKOU", "oooooooo", "gaxtukou|", 4},
        {"ざっし", "ZASSHI", "oooooo", "zasshi|", 3},
        {"ざっし", "ZASSI", "ooooo", "zassi|", 3},
        {"きって", "KITTE", "ooooo", "kitte|", 3},
        {"きっぷ", "KIPPU", "ooooo", "kippu|", 3},
        {"マッチ", "MATTI", "ooooo", "matti|", 3},
        {"マッチ", "MACCHI", "oooooo", "macchi|", 3},
        {"っな", "NXTUNA", "xooooo", "xtuna|", 2},
        // ん before a vowel, before y and before n: only nn (or xn).
        {"きんえん", "KINNENN", "ooooooo", "kinnenn|", 4},
        {"きんえん", "KINE", "ooox", "kin|nenn", 1},
        {"ほんや", "HONNYA", "oooooo", "honnya|", 3},
        {"ほんや", "HONY", "ooox", "hon|nya", 1},
        {"おんな", "ONNNA", "ooooo", "onnna|", 3},
        {"おんな", "ONNA", "ooox", "onn|na", 2},
        // ん before another consonant: a single n too; in the last place only nn or xn.
        {"しんぶん", "SHI", "ooo", "shi|nbunn", 1},
        {"しんぶん", "SHINBUNN", "oooooooo", "shinbunn|", 4},
        {"しんぶん", "SINNBUXN", "oooooooo", "sinnbuxn|", 4},
        {"しんぶん", "SHINBUN", "ooooooo", "shinbun|n", 3},
        {"ん", "N", "o", "n|n", 0},
        // ー and the punctuation.
        {"コーヒー", "KO-HI-", "oooooo", "ko-hi-|", 4},
        {"、", ",", "o", ",|", 1},
        {"。", ".", "o", ".|", 1},
        // Spellings mixed within a word.
        {"じゅぎょう", "ZYUGYOU", "ooooooo", "zyugyou|", 5},
        {"しゃしん", "SYASHINN", "oooooooo", "syashinn|", 4},
        {"ちょっと", "TYOTTO", "oooooo", "tyotto|", 4},
        {"しゅっぱつ", "SYUPPATU", "oooooooo", "syuppatu|", 5},
        // A wrong key at each step changes nothing; after the answer no key is taken.
        {"がっこう", "GXAKZKOPUQ", "oxooxooxox", "gakkou|", 4},
        {"あ", "1-A", "xxo", "a|", 1},
        // clang-format on
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + c.presses);
        auto judge = RomajiJudge::forQuestion(c.question);
        ASSERT_TRUE(judge);
        EXPECT_TRUE(RomajiJudge::canAsk(c.question));
        std::string marks;
        for (const char* p = c.presses; *p != '\0'; ++p) {
            const bool accepted = judge->accepts(key(*p));
            const bool taken = judge->press(key(*p));
            EXPECT_EQ(accepted, taken) << *p;
            marks += taken ? 'o' : 'x';
        }
        EXPECT_EQ(marks, c.marks);
        const std::string rest = judge->rest();
        EXPECT_EQ(judge->typed() + "|" + rest, c.guide);
        EXPECT_EQ(judge->nextPlace(), c.nextPlace);
        EXPECT_EQ(judge->answered(), rest.empty());
        EXPECT_EQ(judge->nextKey(), rest.empty() ? KeyIndex{0} : key(static_cast<char>(std::toupper(rest[0]))));
    }
}

TEST(RomajiJudge, RefusesQuestionsNoSpellingReaches) {
    for (const char* question : {"", "漢字", "ゐ", "ヱ", "a", "か\xFF", "\xE3\x81"}) {
        EXPECT_FALSE(RomajiJudge::forQuestion(question)) << question;
        EXPECT_FALSE(RomajiJudge::canAsk(question)) << question;
    }
}

}  // namespace
}  // namespace yubimaru
