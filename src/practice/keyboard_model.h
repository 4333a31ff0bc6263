#pragma once
// The fixed tables of the drill: the 39 keys, the finger that types each, the column
// order of the sequential walk and the finger colours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/color.h"

namespace yubimaru {

using KeyIndex = std::int16_t;     // 1..39, a position in keyChars
using FingerIndex = std::int16_t;  // 0..7, left little finger to right little finger

inline constexpr KeyIndex keyCount = 39;
inline constexpr FingerIndex fingerCount = 8;

inline constexpr std::string_view keyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.0123456789-";
inline constexpr std::string_view fingerOfKey = "032223345456446703134311405670123344567";
inline constexpr std::string_view practiceOrder = "6YHN7UJM8IK,9OL.0P-5TGB4RFV3EDC2WSX1QAZ";
inline constexpr std::array<std::string_view, fingerCount> fingerNames = {"小", "薬", "中", "人",
                                                                          "人", "中", "薬", "小"};
inline constexpr std::array<Color, fingerCount> fingerColors = {0xFF8080, 0xFFC080, 0xFFC0FF, 0xFFFF00,
                                                                0x00FF00, 0x00FFFF, 0xC0FFC0, 0xFF80FF};

// Whether k is one of the 39 drill keys. Takes any integer, so a number read from a file is
// asked before it is narrowed to a KeyIndex.
constexpr bool isDrillKey(std::int64_t k) { return k >= 1 && k <= keyCount; }

// The drill keys in order, 1..39, to walk every key: for (KeyIndex k : drillKeys) ...
inline constexpr std::array<KeyIndex, keyCount> drillKeys = [] {
    std::array<KeyIndex, keyCount> keys{};
    for (KeyIndex k = 1; k <= keyCount; ++k) keys[static_cast<std::size_t>(k - 1)] = k;
    return keys;
}();

// The one-character text of key k; empty outside 1..39.
std::string charOfKey(KeyIndex k);

// The finger that types key k.
FingerIndex fingerOf(KeyIndex k);

// The key whose one-character text is c; 0 when c is not a drill key's text (an empty c too).
KeyIndex keyOfChar(std::string_view c);

// The n-th key of the sequential walk; 1 ("A") beyond the 39th.
KeyIndex practiceKey(int n);

// The keyboard as the drill draws it: four rows of keys, each row's first key at its place
// (twips from the picture's top left) and every next key one keyStep to the right.
struct KeyRow {
    int top;
    int firstLeft;
    std::string_view keys;
};
inline constexpr std::array<KeyRow, 4> keyRows = {{
    {300, 180, "1234567890-"},
    {780, 360, "QWERTYUIOP"},
    {1260, 540, "ASDFGHJKL"},
    {1740, 780, "ZXCVBNM,."},
}};
inline constexpr int keyStep = 480;
inline constexpr int keySize = 435;

}  // namespace yubimaru
