#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace yubimaru {

// The keymap a press comes with, in a failure's name (beside KeymapKind, where gtest looks).
void PrintTo(KeymapKind keymap, std::ostream* out) {
    switch (keymap) {
    case KeymapKind::unknown: *out << "unknown keymap"; return;
    case KeymapKind::usualLayout: *out << "usual layout"; return;
    case KeymapKind::ownCodes: *out << "own codes"; return;
    }
}

namespace {

// What the drill makes of a key press: one of its 39 keys, a miss showing some text, or
// nothing at all.
struct Outcome {
    enum Kind { Drill, Miss, Ignored } kind;
    char drillChar = 0;
    const char* shown = "";
};

Outcome drill(char c) { return {Outcome::Drill, c}; }
Outcome miss(const char* shown) { return {Outcome::Miss, 0, shown}; }
const Outcome ignored{Outcome::Ignored};

struct KeyPress {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keycode;  // X keycode; 0 when unknown
    const char* text;
    Outcome expected;
};

std::ostream& operator<<(std::ostream& out, const KeyPress& press) { return out << press.what; }

class KeyTable : public ::testing::TestWithParam<std::tuple<KeymapKind, KeyPress>> {};

TEST_P(KeyTable, JudgesTheKeyAsTheDrillDoes) {
    const auto& [keymap, press] = GetParam();
    const auto got = keystrokeOf(press.key, press.modifiers, press.keycode, QString::fromUtf8(press.text), keymap);
    switch (press.expected.kind) {
    case Outcome::Drill:
        ASSERT_TRUE(got);
        EXPECT_EQ(charOfKey(got->key), std::string(1, press.expected.drillChar)) << "key " << got->key;
        break;
    case Outcome::Miss:
        ASSERT_TRUE(got);
        EXPECT_EQ(got->key, 0) << charOfKey(got->key) << " is a drill key";
        EXPECT_EQ(got->text, press.expected.shown);
        break;
    case Outcome::Ignored:
        if (got) ADD_FAILURE() << "judged as key " << got->key << ", text \"" << got->text << "\"";
        break;
    }
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

// Physical keyboards are judged alike whether their keymap was read or not.
const auto physicalKeymaps = ::testing::Values(KeymapKind::unknown, KeymapKind::usualLayout);
const auto unknownKeymap = ::testing::Values(KeymapKind::unknown);
const auto anyKeymap = ::testing::Values(KeymapKind::unknown, KeymapKind::usualLayout, KeymapKind::ownCodes);

// Events as Qt 6.4 on xcb reports them for real X key presses, US pc105 layout.
// clang-format off
INSTANTIATE_TEST_SUITE_P(UsKeyboard, KeyTable, ::testing::Combine(physicalKeymaps, ::testing::Values(
    KeyPress{"a", 0x41, none, 38, "a", drill('A')},
    KeyPress{"shift+a", 0x41, shift, 38, "A", drill('A')},
    KeyPress{"ctrl+a", 0x41, ctrl, 38, "\x01", drill('A')},
    KeyPress{"1", 0x31, none, 10, "1", drill('1')},
    KeyPress{"shift+1", 0x21, shift, 10, "!", drill('1')},
    KeyPress{"0", 0x30, none, 19, "0", drill('0')},
    KeyPress{"comma", 0x2c, none, 59, ",", drill(',')},
    KeyPress{"shift+comma", 0x3c, shift, 59, "<", drill(',')},
    KeyPress{"period", 0x2e, none, 60, ".", drill('.')},
    KeyPress{"minus", 0x2d, none, 20, "-", drill('-')},
    KeyPress{"shift+minus", Qt::Key_Underscore, shift, 20, "_", drill('-')},
    KeyPress{"grave (was 0)", Qt::Key_QuoteLeft, none, 49, "`", miss("`")},
    KeyPress{"bracketleft (was K)", Qt::Key_BracketLeft, none, 34, "[", miss("[")},
    KeyPress{"backslash (was L)", Qt::Key_Backslash, none, 51, "\\", miss("\\")},
    KeyPress{"bracketright (was M)", Qt::Key_BracketRight, none, 35, "]", miss("]")},
    KeyPress{"apostrophe (was N)", Qt::Key_Apostrophe, none, 48, "'", miss("'")},
    KeyPress{"semicolon", Qt::Key_Semicolon, none, 47, ";", miss(";")},
    KeyPress{"equal", Qt::Key_Equal, none, 21, "=", miss("=")},
    KeyPress{"shift+slash", Qt::Key_Question, shift, 61, "?", miss("?")},
    KeyPress{"ISO key beside left Shift (was dropped)", Qt::Key_Less, none, 94, "<", miss("<")},
    KeyPress{"space", 0x20, none, 65, " ", miss(" ")},
    KeyPress{"Return", Qt::Key_Return, none, 36, "\r", miss("")},
    KeyPress{"Tab", Qt::Key_Tab, none, 23, "\t", miss("")},
    KeyPress{"shift+Tab", Qt::Key_Backtab, shift, 23, "", miss("")},
    KeyPress{"Delete (was .)", Qt::Key_Delete, none, 119, "\x7f", ignored},
    KeyPress{"Insert (was -)", Qt::Key_Insert, none, 118, "", ignored},
    KeyPress{"BackSpace", Qt::Key_Backspace, none, 22, "\b", ignored},
    KeyPress{"Escape", Qt::Key_Escape, none, 9, "\x1b", ignored},
    KeyPress{"ctrl+bracketleft", Qt::Key_BracketLeft, ctrl, 34, "\x1b", ignored},
    KeyPress{"Shift_L press", Qt::Key_Shift, shift, 50, "", ignored},
    KeyPress{"Control_L", Qt::Key_Control, ctrl, 37, "", ignored},
    KeyPress{"Alt_L", Qt::Key_Alt, Qt::AltModifier, 64, "", ignored},
    KeyPress{"Caps_Lock", Qt::Key_CapsLock, none, 66, "", ignored},
    KeyPress{"Super_L", Qt::Key_Meta, Qt::MetaModifier, 133, "", ignored},
    KeyPress{"Menu", Qt::Key_Menu, none, 135, "", ignored},
    KeyPress{"Print", Qt::Key_Print, none, 107, "", ignored},
    KeyPress{"Num_Lock", Qt::Key_NumLock, none, 77, "", ignored},
    KeyPress{"F1", Qt::Key_F1, none, 67, "", ignored},
    KeyPress{"Home", Qt::Key_Home, none, 110, "", ignored},
    KeyPress{"Left", Qt::Key_Left, none, 113, "", ignored},
    KeyPress{"XF86AudioRaiseVolume", Qt::Key_VolumeUp, none, 123, "", ignored},
    KeyPress{"dead acute", Qt::Key_Dead_Acute, none, 0, "", ignored})));
// clang-format on

// A JIS keyboard (setxkbmap -layout jp), as Qt 6.4 on xcb reports it: the digits, - , .
// sit where the US ones do; the keys beside them print other symbols, and the kana and
// conversion keys type nothing.
// clang-format off
INSTANTIATE_TEST_SUITE_P(JisKeyboard, KeyTable, ::testing::Combine(physicalKeymaps, ::testing::Values(
    KeyPress{"shift+2 (\")", Qt::Key_QuoteDbl, shift, 11, "\"", drill('2')},
    KeyPress{"shift+7 (')", Qt::Key_Apostrophe, shift, 16, "'", drill('7')},
    KeyPress{"shift+0 (~)", Qt::Key_AsciiTilde, shift, 19, "~", drill('0')},
    KeyPress{"shift+0 on a map that prints nothing there", Qt::Key_unknown, shift, 19, "", drill('0')},
    KeyPress{"shift+minus (=)", Qt::Key_Equal, shift, 20, "=", drill('-')},
    KeyPress{"shift+comma (<)", Qt::Key_Less, shift, 59, "<", drill(',')},
    KeyPress{"^ (was N)", Qt::Key_AsciiCircum, none, 21, "^", miss("^")},
    KeyPress{"shift+^ (~, was 0)", Qt::Key_AsciiTilde, shift, 21, "~", miss("~")},
    KeyPress{"@", Qt::Key_At, none, 34, "@", miss("@")},
    KeyPress{"shift+@ (`)", Qt::Key_QuoteLeft, shift, 34, "`", miss("`")},
    KeyPress{"[", Qt::Key_BracketLeft, none, 35, "[", miss("[")},
    KeyPress{"; (showed *)", Qt::Key_Semicolon, none, 47, ";", miss(";")},
    KeyPress{"shift+; (+)", Qt::Key_Plus, shift, 47, "+", miss("+")},
    KeyPress{":", Qt::Key_Colon, none, 48, ":", miss(":")},
    KeyPress{"shift+: (*, was dropped)", Qt::Key_Asterisk, shift, 48, "*", miss("*")},
    KeyPress{"]", Qt::Key_BracketRight, none, 51, "]", miss("]")},
    KeyPress{"ro (\\, was L)", Qt::Key_Backslash, none, 97, "\\", miss("\\")},
    KeyPress{"shift+ro (_, was dropped)", Qt::Key_Underscore, shift, 97, "_", miss("_")},
    KeyPress{"yen key (\\)", Qt::Key_Backslash, none, 132, "\\", miss("\\")},
    KeyPress{"shift+yen key (|)", Qt::Key_Bar, shift, 132, "|", miss("|")},
    KeyPress{"yen key on a map printing the yen sign", Qt::Key_yen, none, 132, "¥", miss("¥")},
    KeyPress{"ISO key (<)", Qt::Key_Less, none, 94, "<", miss("<")},
    KeyPress{"Zenkaku_Hankaku", Qt::Key_Zenkaku_Hankaku, none, 49, "", ignored},
    KeyPress{"shift+Zenkaku_Hankaku (Kanji)", Qt::Key_Kanji, shift, 49, "", ignored},
    KeyPress{"shift+Hiragana_Katakana (Romaji)", Qt::Key_Romaji, shift, 101, "", ignored},
    KeyPress{"Henkan", Qt::Key_Henkan, none, 100, "", ignored},
    KeyPress{"Muhenkan", Qt::Key_Muhenkan, none, 102, "", ignored},
    KeyPress{"Hiragana_Katakana", Qt::Key_Hiragana_Katakana, none, 101, "", ignored},
    KeyPress{"Eisu_toggle (the CapsLock key)", Qt::Key_Eisu_toggle, none, 66, "", ignored})));
// clang-format on

// Other layouts: the digits and - , . keep their place, letters follow the layout.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OtherLayouts, KeyTable, ::testing::Combine(physicalKeymaps, ::testing::Values(
    KeyPress{"AZERTY & on the 1 key", Qt::Key_Ampersand, none, 10, "&", drill('1')},
    KeyPress{"AZERTY a on the US q key", Qt::Key_A, none, 24, "a", drill('A')},
    KeyPress{"Dvorak s on the US semicolon key", Qt::Key_S, none, 47, "s", drill('S')},
    KeyPress{"Russian ef on the US a key", 0x0444, none, 38, "ф", drill('A')},
    KeyPress{"Russian be on the comma key", 0x0431, none, 59, "б", drill(',')},
    KeyPress{"Russian ha on the US bracket key", 0x0445, none, 34, "х", miss("х")},
    KeyPress{"AZERTY e acute on the 2 key", Qt::Key_Eacute, none, 11, "é", drill('2')},
    KeyPress{"QWERTZ sharp s on the minus key", Qt::Key_ssharp, none, 20, "ß", drill('-')},
    KeyPress{"Dvorak w on the comma key", Qt::Key_W, none, 59, "w", drill(',')},
    KeyPress{"Dvorak period on the US e key", Qt::Key_Period, none, 26, ".", miss(".")},
    KeyPress{"Dvorak minus on the US apostrophe key", Qt::Key_Minus, none, 48, "-", miss("-")})));
// clang-format on

// A keyboard that sends a keymap of its own (wtype, on-screen keyboards), when the keymap is
// unknown: its codes are not places, and a press no usual layout could make at its code is
// judged by what it types.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OwnKeymap, KeyTable, ::testing::Combine(unknownKeymap, ::testing::Values(
    KeyPress{"Y from the 1 key's place", Qt::Key_Y, none, 10, "y", drill('Y')},
    KeyPress{"Y from the minus key's place", Qt::Key_Y, none, 20, "y", drill('Y')},
    KeyPress{"comma from the minus key's place", Qt::Key_Comma, none, 20, ",", drill(',')},
    KeyPress{"period from the 0 key's place", Qt::Key_Period, none, 19, ".", drill('.')},
    KeyPress{"6 from Escape's place", Qt::Key_6, none, 9, "6", drill('6')},
    KeyPress{"3 from the A key's place", Qt::Key_3, none, 38, "3", drill('3')},
    KeyPress{"0 from the comma key's place", Qt::Key_0, none, 59, "0", drill('0')},
    KeyPress{"minus from Escape's place", Qt::Key_Minus, none, 9, "-", drill('-')},
    KeyPress{"period from F1's place", Qt::Key_Period, none, 67, ".", drill('.')},
    KeyPress{"comma from Backspace's place", Qt::Key_Comma, none, 22, ",", drill(',')},
    KeyPress{"Q from Escape's place", Qt::Key_Q, none, 9, "q", drill('Q')},
    KeyPress{"exclamation mark from Escape's place", Qt::Key_Exclam, shift, 9, "!", miss("!")},
    KeyPress{"space from Escape's place", Qt::Key_Space, none, 9, " ", miss(" ")},
    KeyPress{"Return from Escape's place", Qt::Key_Return, none, 9, "\r", miss("")},
    KeyPress{"minus from a letter's place (a usual layout may have it there)", Qt::Key_Minus, none, 27, "-",
             miss("-")})));
// clang-format on

// A keymap known to be the keyboard's own (wtype typing a whole walk in one go, which gives the
// characters codes 9, 10, 11 … in the order they are first typed): every press is judged by
// what it types, even where a usual layout has a key typing the same at that code.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OwnCodes, KeyTable, ::testing::Combine(::testing::Values(KeymapKind::ownCodes), ::testing::Values(
    KeyPress{"7 at the 4 key's code", Qt::Key_7, none, 13, "7", drill('7')},
    KeyPress{"4 at the 7 key's code", Qt::Key_4, none, 16, "4", drill('4')},
    KeyPress{"0 at the 0 key's code", Qt::Key_0, none, 19, "0", drill('0')},
    KeyPress{"1 at Escape's code", Qt::Key_1, none, 9, "1", drill('1')},
    KeyPress{"q at the 1 key's code", Qt::Key_Q, none, 10, "q", drill('Q')},
    KeyPress{"capital A at the 3 key's code", Qt::Key_A, shift, 12, "A", drill('A')},
    KeyPress{"comma at the period key's code", Qt::Key_Comma, none, 60, ",", drill(',')},
    KeyPress{"period at the comma key's code", Qt::Key_Period, none, 59, ".", drill('.')},
    KeyPress{"minus at a letter's code", Qt::Key_Minus, none, 27, "-", drill('-')},
    KeyPress{"comma at the minus key's code", Qt::Key_Comma, none, 20, ",", drill(',')},
    KeyPress{"exclamation mark at the 1 key's code", Qt::Key_Exclam, shift, 10, "!", miss("!")},
    KeyPress{"less-than at the comma key's code", Qt::Key_Less, shift, 59, "<", miss("<")},
    KeyPress{"underscore at the minus key's code", Qt::Key_Underscore, shift, 20, "_", miss("_")},
    KeyPress{"Cyrillic ef at the A key's code (no US place)", 0x0444, none, 38, "ф", miss("ф")},
    KeyPress{"space", Qt::Key_Space, none, 11, " ", miss(" ")},
    KeyPress{"Return", Qt::Key_Return, none, 12, "\r", miss("")},
    KeyPress{"Escape", Qt::Key_Escape, none, 9, "\x1b", ignored},
    KeyPress{"Shift", Qt::Key_Shift, shift, 50, "", ignored})));
// clang-format on

// A keymap known to be a usual layout's: the place decides, however unlikely the character
// at it, and the guess about keyboards with their own keymap is not made.
// clang-format off
INSTANTIATE_TEST_SUITE_P(UsualLayout, KeyTable, ::testing::Combine(::testing::Values(KeymapKind::usualLayout), ::testing::Values(
    KeyPress{"Y at the 1 key's code", Qt::Key_Y, none, 10, "y", drill('1')},
    KeyPress{"3 at the A key's code", Qt::Key_3, none, 38, "3", miss("3")},
    KeyPress{"6 at Escape's code", Qt::Key_6, none, 9, "6", miss("6")},
    KeyPress{"minus at a letter's code", Qt::Key_Minus, none, 27, "-", miss("-")})));
// clang-format on

// Every keypad key is a miss: its digits and signs are not the main keyboard's.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Keypad, KeyTable, ::testing::Combine(anyKeymap, ::testing::Values(
    KeyPress{"KP_5 with NumLock", 0x35, keypad, 84, "5", miss("5")},
    KeyPress{"KP_0", Qt::Key_0, keypad, 90, "0", miss("0")},
    KeyPress{"KP_Subtract", Qt::Key_Minus, keypad, 82, "-", miss("-")},
    KeyPress{"KP_Decimal", Qt::Key_Period, keypad, 91, ".", miss(".")},
    KeyPress{"KP_Decimal on a German layout", Qt::Key_Comma, keypad, 91, ",", miss(",")},
    KeyPress{"KP_Multiply", Qt::Key_Asterisk, keypad, 63, "*", miss("*")},
    KeyPress{"KP_Enter", Qt::Key_Enter, keypad, 104, "\r", miss("")},
    KeyPress{"KP_Home (NumLock off)", Qt::Key_Home, keypad, 79, "", miss("")},
    KeyPress{"KP_Delete (NumLock off)", Qt::Key_Delete, keypad, 91, "\x7f", miss("")},
    KeyPress{"KP_0 without scan code", Qt::Key_0, keypad, 0, "0", miss("0")})));
// clang-format on

// Synthetic events without a scan code (offscreen platform, QTest): a US keyboard is assumed.
// clang-format off
INSTANTIATE_TEST_SUITE_P(WithoutScanCode, KeyTable, ::testing::Combine(unknownKeymap, ::testing::Values(
    KeyPress{"A", Qt::Key_A, shift, 0, "a", drill('A')},
    KeyPress{"Z", Qt::Key_Z, none, 0, "z", drill('Z')},
    KeyPress{"0", Qt::Key_0, none, 0, "0", drill('0')},
    KeyPress{"9", Qt::Key_9, none, 0, "9", drill('9')},
    KeyPress{"shift+1", Qt::Key_Exclam, shift, 0, "!", drill('1')},
    KeyPress{"shift+2", Qt::Key_At, shift, 0, "@", drill('2')},
    KeyPress{"shift+6", Qt::Key_AsciiCircum, shift, 0, "^", drill('6')},
    KeyPress{"shift+0", Qt::Key_ParenRight, shift, 0, ")", drill('0')},
    KeyPress{"comma", Qt::Key_Comma, none, 0, ",", drill(',')},
    KeyPress{"shift+comma", Qt::Key_Less, shift, 0, "<", drill(',')},
    KeyPress{"period", Qt::Key_Period, none, 0, ".", drill('.')},
    KeyPress{"shift+period", Qt::Key_Greater, shift, 0, ">", drill('.')},
    KeyPress{"minus", Qt::Key_Minus, none, 0, "-", drill('-')},
    KeyPress{"shift+minus", Qt::Key_Underscore, shift, 0, "_", drill('-')},
    KeyPress{"grave", Qt::Key_QuoteLeft, none, 0, "`", miss("`")},
    KeyPress{"bracketleft", Qt::Key_BracketLeft, none, 0, "[", miss("[")},
    KeyPress{"double quote", Qt::Key_QuoteDbl, shift, 0, "\"", miss("\"")},
    KeyPress{"slash", Qt::Key_Slash, none, 0, "/", miss("/")},
    KeyPress{"space", Qt::Key_Space, none, 0, " ", miss(" ")},
    KeyPress{"Return", Qt::Key_Return, none, 0, "\r", miss("")},
    KeyPress{"Delete", Qt::Key_Delete, none, 0, "\x7f", ignored},
    KeyPress{"F1", Qt::Key_F1, none, 0, "", ignored},
    KeyPress{"unknown key", Qt::Key_unknown, none, 0, "", ignored})));
// clang-format on

TEST(ScanCodeNumbering, IsReadOnlyOnPlatformsThatUseXKeycodes) {
    EXPECT_TRUE(scanCodesAreXkbKeycodes(QStringLiteral("xcb")));
    EXPECT_TRUE(scanCodesAreXkbKeycodes(QStringLiteral("wayland")));
    EXPECT_TRUE(scanCodesAreXkbKeycodes(QStringLiteral("wayland-egl")));
    EXPECT_TRUE(scanCodesAreXkbKeycodes(QStringLiteral("offscreen")));
    EXPECT_FALSE(scanCodesAreXkbKeycodes(QStringLiteral("windows")));
    EXPECT_FALSE(scanCodesAreXkbKeycodes(QStringLiteral("cocoa")));
}

}  // namespace
}  // namespace yubimaru
