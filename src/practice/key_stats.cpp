#include "practice/key_stats.h"

#include "common/counter.h"
#include "common/number_format.h"

namespace yubimaru {

void KeyStats::addAsked(KeyIndex k) { asked_.at(k) = saturatingIncrement(asked_.at(k)); }

void KeyStats::addStroke(KeyIndex k) { strokes_.at(k) = saturatingIncrement(strokes_.at(k)); }

void KeyStats::addHit(KeyIndex k) { hits_.at(k) = saturatingIncrement(hits_.at(k)); }

void KeyStats::addTimedHit(KeyIndex k, double seconds) {
    addHit(k);
    // Past the counter's limit the time is left out too, so the average stays an average.
    if (timedHits_.at(k) == INT16_MAX) return;
    timedHits_.at(k) = saturatingIncrement(timedHits_.at(k));
    timeSum_.at(k) += seconds;
}

std::string KeyStats::averageTimeText(KeyIndex k) const {
    if (timedHits(k) < 1) return "---";
    return formatNumber(timeSum(k) / timedHits(k), "####0.00");
}

std::string KeyStats::accuracyText(KeyIndex k) const {
    if (strokes(k) < 1) return "---";
    const auto ratio = static_cast<float>(static_cast<double>(hits(k)) / strokes(k));
    return formatNumber(ratio, "###0.00");
}

}  // namespace yubimaru
