#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace yubimaru {
namespace {

struct KeyPress {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    int expected;
};

std::ostream& operator<<(std::ostream& out, const KeyPress& press) { return out << press.what; }

class KeyCodesTest : public ::testing::TestWithParam<KeyPress> {};

TEST_P(KeyCodesTest, GivesTheWindowsVirtualKeyCode) {
    const KeyPress& press = GetParam();
    EXPECT_EQ(windowsKeyCode(press.key, press.modifiers, press.scanCode), press.expected);
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

// Events as Qt 6.4 on xcb reports them for real X key presses (US pc105 layout).
INSTANTIATE_TEST_SUITE_P(CapturedOnX11, KeyCodesTest, ::testing::Values(
    KeyPress{"a", 0x41, none, 38, 65},
    KeyPress{"Shift_L press", Qt::Key_Shift, shift, 50, 16},
    KeyPress{"shift+a", 0x41, shift, 38, 65},
    KeyPress{"1", 0x31, none, 10, 49},
    KeyPress{"shift+1", 0x21, shift, 10, 49},
    KeyPress{"comma", 0x2c, none, 59, 188},
    KeyPress{"shift+comma", 0x3c, shift, 59, 188},
    KeyPress{"period", 0x2e, none, 60, 190},
    KeyPress{"minus", 0x2d, none, 20, 189},
    KeyPress{"Return", Qt::Key_Return, none, 36, 13},
    KeyPress{"space", 0x20, none, 65, 32},
    KeyPress{"Delete", Qt::Key_Delete, none, 119, 46},
    KeyPress{"Insert", Qt::Key_Insert, none, 118, 45},
    KeyPress{"KP_5 with NumLock", 0x35, keypad, 84, 101},
    KeyPress{"F1", Qt::Key_F1, none, 67, 112},
    KeyPress{"ctrl+a", 0x41, Qt::ControlModifier, 38, 65}));

// Other layouts: the drill's digits and punctuation keep their place, letters follow the layout.
INSTANTIATE_TEST_SUITE_P(OtherLayouts, KeyCodesTest, ::testing::Values(
    KeyPress{"JIS shift+2 (\")", Qt::Key_QuoteDbl, shift, 11, 50},
    KeyPress{"JIS shift+minus (=)", Qt::Key_Equal, shift, 20, 189},
    KeyPress{"JIS shift+0 (nothing printed)", Qt::Key_unknown, shift, 19, 48},
    KeyPress{"JIS @ key", Qt::Key_At, none, 34, 192},
    KeyPress{"JIS yen key", Qt::Key_yen, none, 132, 220},
    KeyPress{"AZERTY & on the 1 key", Qt::Key_Ampersand, none, 10, 49},
    KeyPress{"AZERTY a on the US q key", Qt::Key_A, none, 24, 65},
    KeyPress{"Dvorak s on the US semicolon key", Qt::Key_S, none, 47, 83},
    KeyPress{"Russian ef on the US a key", 0x0444, none, 38, 65},
    KeyPress{"Russian be on the comma key", 0x0431, none, 59, 188},
    KeyPress{"Russian ha on the US bracket key (no letter there)", 0x0445, none, 34, 0}));

// Synthetic events without a scan code (offscreen platform, QTest): a US keyboard is assumed.
INSTANTIATE_TEST_SUITE_P(WithoutScanCode, KeyCodesTest, ::testing::Values(
    KeyPress{"A", Qt::Key_A, shift, 0, 65},
    KeyPress{"Z", Qt::Key_Z, none, 0, 90},
    KeyPress{"0", Qt::Key_0, none, 0, 48},
    KeyPress{"9", Qt::Key_9, none, 0, 57},
    KeyPress{"shift+1", Qt::Key_Exclam, shift, 0, 49},
    KeyPress{"shift+2", Qt::Key_At, shift, 0, 50},
    KeyPress{"shift+0", Qt::Key_ParenRight, shift, 0, 48},
    KeyPress{"shift+comma", Qt::Key_Less, shift, 0, 188},
    KeyPress{"shift+period", Qt::Key_Greater, shift, 0, 190},
    KeyPress{"shift+minus", Qt::Key_Underscore, shift, 0, 189},
    KeyPress{"comma", Qt::Key_Comma, none, 0, 188},
    KeyPress{"period", Qt::Key_Period, none, 0, 190},
    KeyPress{"minus", Qt::Key_Minus, none, 0, 189},
    KeyPress{"backquote", Qt::Key_QuoteLeft, none, 0, 192},
    KeyPress{"left bracket", Qt::Key_BracketLeft, none, 0, 219},
    KeyPress{"apostrophe", Qt::Key_Apostrophe, none, 0, 222},
    KeyPress{"double quote", Qt::Key_QuoteDbl, shift, 0, 222},
    KeyPress{"semicolon", Qt::Key_Semicolon, none, 0, 186},
    KeyPress{"slash", Qt::Key_Slash, none, 0, 191}));

// The keypad comes first: its digits and operators are not the main keyboard's.
INSTANTIATE_TEST_SUITE_P(Keypad, KeyCodesTest, ::testing::Values(
    KeyPress{"KP_0", Qt::Key_0, keypad, 90, 96},
    KeyPress{"KP_9", Qt::Key_9, keypad, 81, 105},
    KeyPress{"KP_Multiply", Qt::Key_Asterisk, keypad, 63, 106},
    KeyPress{"KP_Add", Qt::Key_Plus, keypad, 86, 107},
    KeyPress{"KP_Subtract", Qt::Key_Minus, keypad, 82, 109},
    KeyPress{"KP_Decimal", Qt::Key_Period, keypad, 91, 110},
    KeyPress{"KP_Decimal on a German layout", Qt::Key_Comma, keypad, 91, 110},
    KeyPress{"KP_Divide", Qt::Key_Slash, keypad, 106, 111},
    KeyPress{"KP_Enter", Qt::Key_Enter, keypad, 104, 13},
    KeyPress{"KP_Home (NumLock off)", Qt::Key_Home, keypad, 79, 36},
    KeyPress{"KP_Begin (NumLock off)", Qt::Key_Clear, keypad, 84, 12},
    KeyPress{"KP_0 without scan code", Qt::Key_0, keypad, 0, 96}));

INSTANTIATE_TEST_SUITE_P(NamedKeys, KeyCodesTest, ::testing::Values(
    KeyPress{"BackSpace", Qt::Key_Backspace, none, 22, 8},
    KeyPress{"Tab", Qt::Key_Tab, none, 23, 9},
    KeyPress{"shift+Tab", Qt::Key_Backtab, shift, 23, 9},
    KeyPress{"Control_L", Qt::Key_Control, Qt::ControlModifier, 37, 17},
    KeyPress{"Alt_L", Qt::Key_Alt, Qt::AltModifier, 64, 18},
    KeyPress{"Caps_Lock", Qt::Key_CapsLock, none, 66, 20},
    KeyPress{"Escape", Qt::Key_Escape, none, 9, 27},
    KeyPress{"Prior", Qt::Key_PageUp, none, 112, 33},
    KeyPress{"Next", Qt::Key_PageDown, none, 117, 34},
    KeyPress{"End", Qt::Key_End, none, 115, 35},
    KeyPress{"Home", Qt::Key_Home, none, 110, 36},
    KeyPress{"Left", Qt::Key_Left, none, 113, 37},
    KeyPress{"Up", Qt::Key_Up, none, 111, 38},
    KeyPress{"Right", Qt::Key_Right, none, 114, 39},
    KeyPress{"Down", Qt::Key_Down, none, 116, 40},
    KeyPress{"F12", Qt::Key_F12, none, 96, 123},
    KeyPress{"Super_L", Qt::Key_Meta, Qt::MetaModifier, 133, 91},
    KeyPress{"Menu", Qt::Key_Menu, none, 135, 93},
    KeyPress{"Num_Lock", Qt::Key_NumLock, none, 77, 144},
    KeyPress{"JIS Muhenkan", Qt::Key_Muhenkan, none, 102, 29},
    KeyPress{"JIS Henkan", Qt::Key_Henkan, none, 100, 28},
    KeyPress{"JIS Zenkaku_Hankaku", Qt::Key_Zenkaku_Hankaku, none, 49, 243},
    KeyPress{"dead acute (no Windows key)", Qt::Key_Dead_Acute, none, 0, 0},
    KeyPress{"unknown key", Qt::Key_unknown, none, 0, 0}));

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
