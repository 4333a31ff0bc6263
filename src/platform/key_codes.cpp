#include "platform/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <string_view>

namespace yubimaru {
namespace {

// What a key types, when that is something to see: no control characters (Delete sends
// "\x7f", Ctrl+[ "\x1b", Enter "\r").
QString printable(const QString& text) {
    const bool visible = !text.isEmpty() && std::none_of(text.begin(), text.end(),
                                                         [](QChar c) { return c.category() == QChar::Other_Control; });
    return visible ? text : QString();
}

KeyIndex drillKey(char c) { return keyOfChar(std::string_view(&c, 1)); }

Keystroke keystroke(KeyIndex key, const QString& text) { return Keystroke{key, printable(text).toStdString()}; }

// X keycodes of the drill keys whose place on the keyboard decides them.
std::optional<char> placeChar(quint32 scanCode) {
    if (scanCode >= 10 && scanCode <= 18) return static_cast<char>('1' + (scanCode - 10));
    switch (scanCode) {
    case 19: return '0';
    case 20: return '-';
    case 59: return ',';
    case 60: return '.';
    default: return std::nullopt;
    }
}

// The drill key a Latin letter, digit, comma, period or minus stands for, by itself.
std::optional<char> typedChar(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<char>(key);
    if (key == Qt::Key_Comma || key == Qt::Key_Period || key == Qt::Key_Minus) return static_cast<char>(key);
    return std::nullopt;
}

bool isDigitRowPlace(quint32 scanCode) { return scanCode >= 10 && scanCode <= 20; }

// X keycodes of the keys that print on some usual keyboard: the main block (the digit row
// with the key after it, the three letter rows with their signs, grave, backslash), Space,
// the ISO key beside the left Shift, JIS ろ and ¥, the Brazilian keypad separator and the
// keypad.
bool isPrintingPlace(quint32 scanCode) {
    const auto within = [scanCode](quint32 first, quint32 last) { return scanCode >= first && scanCode <= last; };
    return within(10, 21) || within(24, 35) || within(38, 49) || within(51, 61) || within(79, 91) || scanCode == 63 ||
           scanCode == 65 || scanCode == 94 || scanCode == 97 || scanCode == 106 || scanCode == 129 || scanCode == 132;
}

// True when no usual layout has a key at this place typing this: the press comes from a
// keyboard whose keymap is its own.
bool fromOwnKeymap(int key, quint32 scanCode, const QString& text) {
    if (scanCode == 0) return false;
    const bool latinLetter = key >= Qt::Key_A && key <= Qt::Key_Z;
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (isDigitRowPlace(scanCode)) return latinLetter || key == Qt::Key_Comma || key == Qt::Key_Period;
    if (digit) return true;
    return !isPrintingPlace(scanCode) && !printable(text).isEmpty();
}

// X keycodes of the letters on a US keyboard, for layouts whose letters are not Latin.
// clang-format off
constexpr std::array<quint32, 26> usLetterKeycodes = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,  // A..M
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52,  // N..Z
};
// clang-format on

std::optional<char> letterChar(int key, quint32 scanCode) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>(key);
    const bool otherScriptCharacter = key >= 0x80 && key < Qt::Key_Escape;
    if (!otherScriptCharacter || scanCode == 0) return std::nullopt;
    const auto found = std::find(usLetterKeycodes.begin(), usLetterKeycodes.end(), scanCode);
    if (found == usLetterKeycodes.end()) return std::nullopt;
    return static_cast<char>('A' + (found - usLetterKeycodes.begin()));
}

struct SymbolKey {
    int qtKey;
    char drillChar;
};

// A US keyboard's digit row and the drill's punctuation keys by either of their symbols,
// for events that do not tell the key's place.
// clang-format off
constexpr std::array usDrillSymbols = {
    SymbolKey{Qt::Key_Exclam, '1'},     SymbolKey{Qt::Key_At, '2'},       SymbolKey{Qt::Key_NumberSign, '3'},
    SymbolKey{Qt::Key_Dollar, '4'},     SymbolKey{Qt::Key_Percent, '5'},  SymbolKey{Qt::Key_AsciiCircum, '6'},
    SymbolKey{Qt::Key_Ampersand, '7'},  SymbolKey{Qt::Key_Asterisk, '8'}, SymbolKey{Qt::Key_ParenLeft, '9'},
    SymbolKey{Qt::Key_ParenRight, '0'}, SymbolKey{Qt::Key_Comma, ','},    SymbolKey{Qt::Key_Less, ','},
    SymbolKey{Qt::Key_Period, '.'},     SymbolKey{Qt::Key_Greater, '.'},  SymbolKey{Qt::Key_Minus, '-'},
    SymbolKey{Qt::Key_Underscore, '-'},
};
// clang-format on

std::optional<char> usSymbolChar(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<char>(key);
    const auto found = std::find_if(usDrillSymbols.begin(), usDrillSymbols.end(),
                                    [key](const SymbolKey& symbol) { return symbol.qtKey == key; });
    if (found == usDrillSymbols.end()) return std::nullopt;
    return found->drillChar;
}

// Enter and Tab type something, but nothing to see.
bool isEnterOrTab(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

std::optional<Keystroke> keystrokeOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode,
                                     const QString& text, KeymapKind keymap) {
    if (modifiers.testFlag(Qt::KeypadModifier)) return keystroke(0, text);
    const bool byText =
        keymap == KeymapKind::ownCodes || (keymap == KeymapKind::unknown && fromOwnKeymap(qtKey, nativeScanCode, text));
    if (byText) {
        if (const auto c = typedChar(qtKey)) return keystroke(drillKey(*c), text);
    } else {
        if (const auto c = placeChar(nativeScanCode)) return keystroke(drillKey(*c), text);
        if (const auto c = letterChar(qtKey, nativeScanCode)) return keystroke(drillKey(*c), text);
        if (nativeScanCode == 0) {
            if (const auto c = usSymbolChar(qtKey)) return keystroke(drillKey(*c), text);
        }
    }
    if (qtKey == Qt::Key_Space) return Keystroke{0, " "};
    if (isEnterOrTab(qtKey)) return Keystroke{0, {}};
    if (!printable(text).isEmpty()) return keystroke(0, text);
    return std::nullopt;
}

bool scanCodesAreXkbKeycodes(const QString& platformName) {
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland")) ||
           platformName == QLatin1String("offscreen");
}

std::optional<Keystroke> keystrokeOf(const QKeyEvent& event, KeymapKind keymap) {
    const quint32 scanCode = scanCodesAreXkbKeycodes(QGuiApplication::platformName()) ? event.nativeScanCode() : 0;
    return keystrokeOf(event.key(), event.modifiers(), scanCode, event.text(), keymap);
}

}  // namespace yubimaru
