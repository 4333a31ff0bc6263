#include "ui/records_texts.h"

#include <cmath>
#include <cstdio>

#include "common/number_format.h"
#include "practice/keyboard_model.h"

namespace yubimaru {

float hitRatio(std::int64_t hits, std::int64_t presses) {
    return static_cast<float>(static_cast<double>(hits) / static_cast<double>(presses));
}

std::string ratioText(std::int64_t hits, std::int64_t presses) {
    if (presses < 1) return "---";
    return formatNumber(hitRatio(hits, presses), "###0.00");
}

std::string secondsText(double seconds) { return formatNumber(seconds, "####0.00"); }

std::string durationText(double seconds) {
    if (seconds < 59.95) return formatNumber(seconds, "####0.0") + "秒";
    const auto whole = static_cast<std::int64_t>(std::llround(seconds));
    char text[48];
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld分%02lld秒", static_cast<long long>(whole / 60),
                      static_cast<long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld時間%02lld分", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole % 3600 / 60));
    }
    return text;
}

std::string dateText(const LocalTime& t) { return localTimeText(t, "YYYY-MM-DD"); }

std::string shortDateText(const LocalTime& t) { return localTimeText(t, "M/D"); }

std::string dateTimeText(const LocalTime& t) { return localTimeText(t, "YYYY-MM-DD hh:mm"); }

std::string pressedKeyText(const MistakePair& pair) {
    if (isDrillKey(pair.pressed)) return charOfKey(pair.pressed);
    const std::string& typed = pair.typed;
    if (typed.empty()) return "(不明)";
    if (typed == " ") return "スペース";
    if (typed == "\t") return "Tab";
    if (typed == "\r" || typed == "\n" || typed == "\r\n") return "Enter";
    if (typed == "\x1b") return "Esc";
    if (typed == "\b") return "BackSpace";
    if (typed == "\x7f") return "Delete";
    if (typed == "\u3000") return "全角スペース";
    // Any other control character by its code, so an invisible text never makes an empty cell.
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 0x20) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(typed[0]));
        return text;
    }
    return typed;
}

}  // namespace yubimaru
