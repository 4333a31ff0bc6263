#include "practice/keystroke.h"

namespace yubimaru {
namespace {

// Windows numbers the three punctuation keys of the drill apart from their characters.
constexpr int vkOemComma = 188;
constexpr int vkOemMinus = 189;
constexpr int vkOemPeriod = 190;

}  // namespace

std::optional<char> translateKeyCode(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<char>(code);
    switch (code) {
    case vkOemComma: return ',';
    case vkOemMinus: return '-';
    case vkOemPeriod: return '.';
    default: return std::nullopt;
    }
}

int keyCodeOfChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {
    case ',': return vkOemComma;
    case '-': return vkOemMinus;
    case '.': return vkOemPeriod;
    default: return 0;
    }
}

}  // namespace yubimaru
