#include "platform/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <array>

namespace yubimaru {
namespace {

struct KeyCode {
    int qtKey;
    int windowsCode;
};

// Windows virtual-key codes used below by name.
constexpr int vkTab = 9;
constexpr int vkReturn = 13;
constexpr int vkSpace = 32;
constexpr int vkNumpad0 = 96;
constexpr int vkOemComma = 188;
constexpr int vkOemMinus = 189;
constexpr int vkOemPeriod = 190;

constexpr std::optional<int> lookUp(const auto& table, int key) {
    const auto found = std::find_if(table.begin(), table.end(), [key](const KeyCode& k) { return k.qtKey == key; });
    if (found == table.end()) return std::nullopt;
    return found->windowsCode;
}

// What a key types, when that is something to see: no control characters (Delete sends
// "\x7f", Ctrl+[ "\x1b", Enter "\r").
QString printable(const QString& text) {
    const bool visible = !text.isEmpty() && std::none_of(text.begin(), text.end(),
                                                         [](QChar c) { return c.category() == QChar::Other_Control; });
    return visible ? text : QString();
}

Keystroke keystroke(int code, const QString& text) { return Keystroke{code, printable(text).toStdString()}; }

// The keypad's digits and operators as Windows numbers them; its other keys get 0.
// clang-format off
constexpr std::array keypadOperators = {
    KeyCode{Qt::Key_Asterisk, 106}, KeyCode{Qt::Key_Plus, 107},  KeyCode{Qt::Key_Minus, 109},
    KeyCode{Qt::Key_Period, 110},   KeyCode{Qt::Key_Comma, 110}, KeyCode{Qt::Key_Slash, 111},
};
// clang-format on

int keypadCode(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vkNumpad0 + (key - Qt::Key_0);
    return lookUp(keypadOperators, key).value_or(0);
}

// X keycodes of the drill keys whose place on the keyboard decides them.
std::optional<int> placeCode(quint32 scanCode) {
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
// clang-format off
constexpr std::array<quint32, 26> usLetterKeycodes = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,  // A..M
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52,  // N..Z
};
// clang-format on

std::optional<int> letterCode(int key, quint32 scanCode) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    const bool otherScriptCharacter = key >= 0x80 && key < Qt::Key_Escape;
    if (!otherScriptCharacter || scanCode == 0) return std::nullopt;
    const auto found = std::find(usLetterKeycodes.begin(), usLetterKeycodes.end(), scanCode);
    if (found == usLetterKeycodes.end()) return std::nullopt;
    return static_cast<int>('A' + (found - usLetterKeycodes.begin()));
}

// A US keyboard's digit row and the drill's punctuation keys by either of their symbols,
// for events that do not tell the key's place.
// clang-format off
constexpr std::array usDrillSymbols = {
    KeyCode{Qt::Key_Exclam, '1'},       KeyCode{Qt::Key_At, '2'},          KeyCode{Qt::Key_NumberSign, '3'},
    KeyCode{Qt::Key_Dollar, '4'},       KeyCode{Qt::Key_Percent, '5'},     KeyCode{Qt::Key_AsciiCircum, '6'},
    KeyCode{Qt::Key_Ampersand, '7'},    KeyCode{Qt::Key_Asterisk, '8'},    KeyCode{Qt::Key_ParenLeft, '9'},
    KeyCode{Qt::Key_ParenRight, '0'},   KeyCode{Qt::Key_Comma, vkOemComma}, KeyCode{Qt::Key_Less, vkOemComma},
    KeyCode{Qt::Key_Period, vkOemPeriod}, KeyCode{Qt::Key_Greater, vkOemPeriod}, KeyCode{Qt::Key_Minus, vkOemMinus},
    KeyCode{Qt::Key_Underscore, vkOemMinus},
};
// clang-format on

std::optional<int> usSymbolCode(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    return lookUp(usDrillSymbols, key);
}

// Enter and Tab type something, but nothing to see.
// clang-format off
constexpr std::array enterAndTab = {
    KeyCode{Qt::Key_Return, vkReturn}, KeyCode{Qt::Key_Enter, vkReturn},
    KeyCode{Qt::Key_Tab, vkTab},       KeyCode{Qt::Key_Backtab, vkTab},
};
// clang-format on

// The keys outside the drill that type punctuation, as Windows numbers them (JIS "@" is
// VK_OEM_3 there, "^" VK_OEM_7, the yen key VK_OEM_5). None is a drill key's code.
// clang-format off
constexpr std::array otherPunctuation = {
    KeyCode{Qt::Key_Semicolon, 186},   KeyCode{Qt::Key_Colon, 186},     KeyCode{Qt::Key_Equal, 187},
    KeyCode{Qt::Key_Plus, 187},        KeyCode{Qt::Key_Slash, 191},     KeyCode{Qt::Key_Question, 191},
    KeyCode{Qt::Key_QuoteLeft, 192},   KeyCode{Qt::Key_AsciiTilde, 192}, KeyCode{Qt::Key_At, 192},
    KeyCode{Qt::Key_BracketLeft, 219}, KeyCode{Qt::Key_BraceLeft, 219}, KeyCode{Qt::Key_Backslash, 220},
    KeyCode{Qt::Key_Bar, 220},         KeyCode{Qt::Key_yen, 220},       KeyCode{Qt::Key_BracketRight, 221},
    KeyCode{Qt::Key_BraceRight, 221},  KeyCode{Qt::Key_Apostrophe, 222}, KeyCode{Qt::Key_QuoteDbl, 222},
    KeyCode{Qt::Key_AsciiCircum, 222},
};
// clang-format on

}  // namespace

std::optional<Keystroke> keystrokeOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode,
                                     const QString& text) {
    if (modifiers.testFlag(Qt::KeypadModifier)) return keystroke(keypadCode(qtKey), text);
    if (const auto code = placeCode(nativeScanCode)) return keystroke(*code, text);
    if (const auto code = letterCode(qtKey, nativeScanCode)) return keystroke(*code, text);
    if (nativeScanCode == 0) {
        if (const auto code = usSymbolCode(qtKey)) return keystroke(*code, text);
    }
    if (qtKey == Qt::Key_Space) return Keystroke{vkSpace, " "};
    if (const auto code = lookUp(enterAndTab, qtKey)) return Keystroke{*code, {}};
    if (!printable(text).isEmpty()) return keystroke(lookUp(otherPunctuation, qtKey).value_or(0), text);
    return std::nullopt;
}

bool scanCodesAreXkbKeycodes(const QString& platformName) {
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland")) ||
           platformName == QLatin1String("offscreen");
}

std::optional<Keystroke> keystrokeOf(const QKeyEvent& event) {
    const quint32 scanCode = scanCodesAreXkbKeycodes(QGuiApplication::platformName()) ? event.nativeScanCode() : 0;
    return keystrokeOf(event.key(), event.modifiers(), scanCode, event.text());
}

}  // namespace yubimaru
