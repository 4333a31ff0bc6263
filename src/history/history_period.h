#pragma once
// Where the records window's periods (今日, 7日, 30日, すべて) begin, in local days and in the
// moments the history keeps.

#include <cstdint>

#include "common/local_time.h"
#include "history/history_overview.h"

namespace yubimaru {

// The first local day of `period` as seen at `nowMs`: today's, 6 or 29 days before it, or
// the lowest day there is for All.
std::int64_t periodFirstDay(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes);

// Where a period begins: its first local day and the moment that day began under the offset of
// now. A run belongs to the period when it began at or after that moment, whatever the offset
// it was made under. For All, both are the lowest there are.
struct PeriodStart {
    std::int64_t day = 0;
    std::int64_t ms = 0;
};
PeriodStart periodStart(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes);

// Days a run's local start day can lie before or after the local day of its moment under
// another offset (offsets run from UTC-12:00 to UTC+14:00).
inline constexpr std::int64_t offsetDrift = 2;

}  // namespace yubimaru
