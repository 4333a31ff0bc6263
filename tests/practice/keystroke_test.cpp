#include "practice/keystroke.h"

#include <gtest/gtest.h>

#include "practice/keyboard_model.h"

namespace yubimaru {
namespace {

TEST(Keystroke, OnlyTheDrillKeysCodesGiveADrillCharacter) {
    const struct {
        int code;
        std::optional<char> typed;
        // clang-format off
    } cases[] = {
        {65, 'A'}, {90, 'Z'}, {48, '0'}, {57, '9'}, {188, ','}, {189, '-'}, {190, '.'},
        // Keys outside the drill, which the old rule turned into drill characters: Delete
        // ".", Insert "-", ` "0", [ \ ] ' "K" "L" "M" "N", ; "*", keypad 0 "P".
        {46, std::nullopt}, {45, std::nullopt}, {192, std::nullopt}, {219, std::nullopt}, {220, std::nullopt},
        {221, std::nullopt}, {222, std::nullopt}, {186, std::nullopt}, {96, std::nullopt},
        // Enter, Tab, Space, Shift; lower-case letter bytes; the neighbours of each range.
        {13, std::nullopt}, {9, std::nullopt}, {32, std::nullopt}, {16, std::nullopt}, {97, std::nullopt},
        {47, std::nullopt}, {58, std::nullopt}, {64, std::nullopt}, {91, std::nullopt}, {187, std::nullopt},
        {191, std::nullopt}, {0, std::nullopt}, {-1, std::nullopt}, {65 + 256, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(translateKeyCode(c.code), c.typed) << c.code;
}

TEST(Keystroke, EveryDrillCharacterHasTheCodeThatTypesIt) {
    for (KeyIndex k = 1; k <= keyCount; ++k) {
        const char c = charOfKey(k)[0];
        EXPECT_EQ(translateKeyCode(keyCodeOfChar(c)), c) << c;
    }
    EXPECT_EQ(keyCodeOfChar(','), 188);
    EXPECT_EQ(keyCodeOfChar('a'), 0);
    EXPECT_EQ(keyCodeOfChar('^'), 0);
}

}  // namespace
}  // namespace yubimaru
