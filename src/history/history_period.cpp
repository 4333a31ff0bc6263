#include "history/history_period.h"

#include <limits>

namespace yubimaru {
namespace {

constexpr std::int64_t msPerDay = 86'400'000;

}  // namespace

std::int64_t periodFirstDay(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes) {
    const std::int64_t today = localDay(nowMs, utcOffsetMinutes);
    switch (period) {
    case HistoryPeriod::Today: return today;
    case HistoryPeriod::SevenDays: return today - 6;
    case HistoryPeriod::ThirtyDays: return today - 29;
    case HistoryPeriod::All: break;
    }
    return std::numeric_limits<std::int64_t>::min();
}

PeriodStart periodStart(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes) {
    const std::int64_t day = periodFirstDay(period, nowMs, utcOffsetMinutes);
    if (period == HistoryPeriod::All) return {day, std::numeric_limits<std::int64_t>::min()};
    return {day, day * msPerDay - std::int64_t{utcOffsetMinutes} * 60'000};
}

}  // namespace yubimaru
