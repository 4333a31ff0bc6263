#include "practice/key_stats.h"

#include "common/counter.h"
#include "common/number_format.h"

namespace yubimaru {

void KeyStats::addAsked(KeyIndex k) { asked_.at(k) = saturatingIncrement(asked_.at(k)); }

void KeyStats::addStroke(KeyIndex k) { strokes_.at(k) = saturatingIncrement(strokes_.at(k)); }

void KeyStats::addTime(KeyIndex k, double seconds) { timeSum_.at(k) += seconds; }

std::string KeyStats::averageTimeText(KeyIndex k) const {
    if (asked(k) < 1) return "---";
    return formatNumber(timeSum(k) / asked(k), "####0.00");
}

std::string KeyStats::accuracyText(KeyIndex k) const {
    if (strokes(k) < 1) return "---";
    const auto ratio = static_cast<float>(static_cast<double>(asked(k)) / strokes(k));
    return formatNumber(ratio, "###0.00");
}

}  // namespace yubimaru
