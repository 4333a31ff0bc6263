#include "practice/keyboard_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace yubimaru {
namespace {

TEST(KeyboardModel, PracticeOrderWalksEveryKeyOnceInColumnOrder) {
    const std::vector<KeyIndex> expected = {35, 25, 8,  14, 36, 21, 10, 13, 37, 9,  11, 27, 38,
                                            15, 12, 28, 29, 16, 39, 34, 20, 7,  2,  33, 18, 6,
                                            22, 32, 5,  4,  3,  31, 23, 19, 24, 30, 17, 1,  26};
    std::vector<KeyIndex> walk;
    for (int n = 1; n <= keyCount; ++n) walk.push_back(practiceKey(n));
    EXPECT_EQ(walk, expected);

    std::sort(walk.begin(), walk.end());
    EXPECT_EQ(std::adjacent_find(walk.begin(), walk.end()), walk.end());
    EXPECT_EQ(practiceKey(40), 1);
}

TEST(KeyboardModel, KeysAndFingersMatchTheKeyboard) {
    const struct {
        KeyIndex key;
        const char* text;
        FingerIndex finger;
    } cases[] = {
        {1, "A", 0},  {2, "B", 3},  {8, "H", 4},  {9, "I", 5},  {16, "P", 7}, {26, "Z", 0}, {27, ",", 5},
        {28, ".", 6}, {29, "0", 7}, {30, "1", 0}, {35, "6", 4}, {38, "9", 6}, {39, "-", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charOfKey(c.key), c.text) << c.key;
        EXPECT_EQ(fingerOf(c.key), c.finger) << c.key;
        EXPECT_EQ(keyOfChar(c.text), c.key) << c.text;
    }
    EXPECT_EQ(keyOfChar("a"), 0);  // upper-case letters only
    EXPECT_EQ(keyOfChar("!"), 0);
    EXPECT_EQ(keyOfChar(""), 0);
    EXPECT_EQ(keyOfChar("AB"), 0);
    EXPECT_EQ(fingerColors[0], 0xFF8080u);
    EXPECT_EQ(fingerColors[7], 0xFF80FFu);
}

}  // namespace
}  // namespace yubimaru
