#include "platform/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <optional>

namespace yubimaru {
namespace {

struct KeyCode {
    int qtKey;
    int windowsCode;
};

// Windows virtual-key codes used below by name.
constexpr int vkOemComma = 188;
constexpr int vkOemMinus = 189;
constexpr int vkOemPeriod = 190;

constexpr std::optional<int> lookUp(const auto& table, int key) {
    const auto found = std::find_if(table.begin(), table.end(), [key](const KeyCode& k) { return k.qtKey == key; });
    if (found == table.end()) return std::nullopt;
    return found->windowsCode;
}

// Keys of the numeric keypad while NumLock is on. With NumLock off the keypad sends
// Home, arrows and so on, which the named-key table gives the same codes as Windows.
constexpr std::array keypadKeys = {
    KeyCode{Qt::Key_Asterisk, 106}, KeyCode{Qt::Key_Plus, 107},   KeyCode{Qt::Key_Minus, 109},
    KeyCode{Qt::Key_Period, 110},   KeyCode{Qt::Key_Comma, 110},  KeyCode{Qt::Key_Slash, 111},
    KeyCode{Qt::Key_Enter, 13},     KeyCode{Qt::Key_Clear, 12},
};

std::optional<int> keypadCode(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    return lookUp(keypadKeys, key);
}

// X keycodes of the keys whose place on the keyboard decides their code.
std::optional<int> positionCode(quint32 scanCode) {
    if (scanCode >= 10 && scanCode <= 18) return static_cast<int>('1' + (scanCode - 10));
    switch (scanCode) {
    case 19: return '0';
    case 20: return vkOemMinus;
    case 59: return vkOemComma;
    case 60: return vkOemPeriod;
    default: return std::nullopt;
    }
}

// X keycodes of the letters on a US keyboard, for layouts whose letters are not Latin.
constexpr std::array<quint32, 26> usLetterKeycodes = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,  // A..M
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52,  // N..Z
};

std::optional<int> letterCode(int key, quint32 scanCode) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    const bool otherScriptCharacter = key >= 0x80 && key < Qt::Key_Escape;
    if (!otherScriptCharacter || scanCode == 0) return std::nullopt;
    const auto found = std::find(usLetterKeycodes.begin(), usLetterKeycodes.end(), scanCode);
    if (found == usLetterKeycodes.end()) return std::nullopt;
    return static_cast<int>('A' + (found - usLetterKeycodes.begin()));
}

constexpr std::array namedKeys = {
    KeyCode{Qt::Key_Backspace, 8},
    KeyCode{Qt::Key_Tab, 9},
    KeyCode{Qt::Key_Backtab, 9},
    KeyCode{Qt::Key_Clear, 12},
    KeyCode{Qt::Key_Return, 13},
    KeyCode{Qt::Key_Enter, 13},
    KeyCode{Qt::Key_Shift, 16},
    KeyCode{Qt::Key_Control, 17},
    KeyCode{Qt::Key_Alt, 18},
    KeyCode{Qt::Key_AltGr, 18},
    KeyCode{Qt::Key_Pause, 19},
    KeyCode{Qt::Key_CapsLock, 20},
    KeyCode{Qt::Key_Kana_Shift, 21},
    KeyCode{Qt::Key_Kana_Lock, 21},
    KeyCode{Qt::Key_Kanji, 25},
    KeyCode{Qt::Key_Escape, 27},
    KeyCode{Qt::Key_Henkan, 28},
    KeyCode{Qt::Key_Muhenkan, 29},
    KeyCode{Qt::Key_Space, 32},
    KeyCode{Qt::Key_PageUp, 33},
    KeyCode{Qt::Key_PageDown, 34},
    KeyCode{Qt::Key_End, 35},
    KeyCode{Qt::Key_Home, 36},
    KeyCode{Qt::Key_Left, 37},
    KeyCode{Qt::Key_Up, 38},
    KeyCode{Qt::Key_Right, 39},
    KeyCode{Qt::Key_Down, 40},
    KeyCode{Qt::Key_Select, 41},
    KeyCode{Qt::Key_Printer, 42},
    KeyCode{Qt::Key_Execute, 43},
    KeyCode{Qt::Key_Print, 44},
    KeyCode{Qt::Key_Insert, 45},
    KeyCode{Qt::Key_Delete, 46},
    KeyCode{Qt::Key_Help, 47},
    KeyCode{Qt::Key_Meta, 91},
    KeyCode{Qt::Key_Super_L, 91},
    KeyCode{Qt::Key_Super_R, 92},
    KeyCode{Qt::Key_Menu, 93},
    KeyCode{Qt::Key_Sleep, 95},
    KeyCode{Qt::Key_NumLock, 144},
    KeyCode{Qt::Key_ScrollLock, 145},
    KeyCode{Qt::Key_Back, 166},
    KeyCode{Qt::Key_Forward, 167},
    KeyCode{Qt::Key_Refresh, 168},
    KeyCode{Qt::Key_Stop, 169},
    KeyCode{Qt::Key_Search, 170},
    KeyCode{Qt::Key_Favorites, 171},
    KeyCode{Qt::Key_HomePage, 172},
    KeyCode{Qt::Key_VolumeMute, 173},
    KeyCode{Qt::Key_VolumeDown, 174},
    KeyCode{Qt::Key_VolumeUp, 175},
    KeyCode{Qt::Key_MediaNext, 176},
    KeyCode{Qt::Key_MediaPrevious, 177},
    KeyCode{Qt::Key_MediaStop, 178},
    KeyCode{Qt::Key_MediaPlay, 179},
    KeyCode{Qt::Key_MediaTogglePlayPause, 179},
    KeyCode{Qt::Key_LaunchMail, 180},
    KeyCode{Qt::Key_LaunchMedia, 181},
    KeyCode{Qt::Key_Launch0, 182},
    KeyCode{Qt::Key_Launch1, 183},
    KeyCode{Qt::Key_Eisu_toggle, 240},
    KeyCode{Qt::Key_Hiragana_Katakana, 242},
    KeyCode{Qt::Key_Zenkaku_Hankaku, 243},
    KeyCode{Qt::Key_Zenkaku, 243},
    KeyCode{Qt::Key_Hankaku, 244},
};

std::optional<int> namedKeyCode(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    return lookUp(namedKeys, key);
}

// The punctuation keys of a US keyboard by either of their symbols, and the JIS keys that
// Windows numbers alike ("@" is VK_OEM_3 there, "^" VK_OEM_7, the yen key VK_OEM_5).
constexpr std::array punctuationKeys = {
    KeyCode{Qt::Key_Comma, vkOemComma},   KeyCode{Qt::Key_Minus, vkOemMinus},
    KeyCode{Qt::Key_Period, vkOemPeriod}, KeyCode{Qt::Key_Semicolon, 186},
    KeyCode{Qt::Key_Colon, 186},          KeyCode{Qt::Key_Equal, 187},
    KeyCode{Qt::Key_Plus, 187},           KeyCode{Qt::Key_Slash, 191},
    KeyCode{Qt::Key_Question, 191},       KeyCode{Qt::Key_QuoteLeft, 192},
    KeyCode{Qt::Key_AsciiTilde, 192},     KeyCode{Qt::Key_At, 192},
    KeyCode{Qt::Key_BracketLeft, 219},    KeyCode{Qt::Key_BraceLeft, 219},
    KeyCode{Qt::Key_Backslash, 220},      KeyCode{Qt::Key_Bar, 220},
    KeyCode{Qt::Key_yen, 220},            KeyCode{Qt::Key_BracketRight, 221},
    KeyCode{Qt::Key_BraceRight, 221},     KeyCode{Qt::Key_Apostrophe, 222},
    KeyCode{Qt::Key_QuoteDbl, 222},       KeyCode{Qt::Key_AsciiCircum, 222},
};

// Without a scan code the key's place is unknown; a US keyboard is assumed, where these
// are the shifted symbols of the digit row and of the drill's punctuation keys.
constexpr std::array usShiftedSymbols = {
    KeyCode{Qt::Key_Exclam, '1'},      KeyCode{Qt::Key_At, '2'},         KeyCode{Qt::Key_NumberSign, '3'},
    KeyCode{Qt::Key_Dollar, '4'},      KeyCode{Qt::Key_Percent, '5'},    KeyCode{Qt::Key_AsciiCircum, '6'},
    KeyCode{Qt::Key_Ampersand, '7'},   KeyCode{Qt::Key_Asterisk, '8'},   KeyCode{Qt::Key_ParenLeft, '9'},
    KeyCode{Qt::Key_ParenRight, '0'},  KeyCode{Qt::Key_Less, vkOemComma}, KeyCode{Qt::Key_Greater, vkOemPeriod},
    KeyCode{Qt::Key_Underscore, vkOemMinus},
};

std::optional<int> symbolCode(int key, quint32 scanCode) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    if (scanCode == 0) {
        if (const auto code = lookUp(usShiftedSymbols, key)) return code;
    }
    return lookUp(punctuationKeys, key);
}

}  // namespace

int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const auto code = keypadCode(qtKey)) return *code;
    }
    if (const auto code = positionCode(nativeScanCode)) return *code;
    if (const auto code = letterCode(qtKey, nativeScanCode)) return *code;
    if (const auto code = namedKeyCode(qtKey)) return *code;
    if (const auto code = symbolCode(qtKey, nativeScanCode)) return *code;
    return noKeyCode;
}

bool scanCodesAreXkbKeycodes(const QString& platformName) {
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland")) ||
           platformName == QLatin1String("offscreen");
}

int windowsKeyCode(const QKeyEvent& event) {
    const quint32 scanCode =
        scanCodesAreXkbKeycodes(QGuiApplication::platformName()) ? event.nativeScanCode() : 0;
    return windowsKeyCode(event.key(), event.modifiers(), scanCode);
}

}  // namespace yubimaru
