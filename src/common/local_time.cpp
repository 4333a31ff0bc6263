#include "common/local_time.h"

#include <algorithm>
#include <chrono>

namespace yubimaru {
namespace {

constexpr std::int64_t msPerDay = 86'400'000;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::int64_t localMs(std::int64_t unixMs, int utcOffsetMinutes) {
    return unixMs + std::int64_t{utcOffsetMinutes} * 60'000;
}

// `value` with at least `width` characters, zeros after any minus sign, as printf's "%0*d".
void appendNumber(std::string& out, int value, std::size_t width) {
    const bool negative = value < 0;
    auto magnitude = static_cast<unsigned>(value);
    if (negative) magnitude = 0U - magnitude;
    char digits[12];
    std::size_t length = 0;
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) out += '-';
    for (std::size_t i = length + (negative ? 1 : 0); i < width; ++i) out += '0';
    while (length > 0) out += digits[--length];
}

// The field a pattern letter stands for, or nothing for a letter that stands for itself.
const int* fieldOf(const LocalTime& time, char letter) {
    switch (letter) {
    case 'Y': return &time.year;
    case 'M': return &time.month;
    case 'D': return &time.day;
    case 'h': return &time.hour;
    case 'm': return &time.minute;
    case 's': return &time.second;
    case 'f': return &time.millisecond;
    default: return nullptr;
    }
}

}  // namespace

std::int64_t localDay(std::int64_t unixMs, int utcOffsetMinutes) {
    return floorDivide(localMs(unixMs, utcOffsetMinutes), msPerDay);
}

LocalTime localTimeOf(std::int64_t unixMs, int utcOffsetMinutes) {
    const std::int64_t day = localDay(unixMs, utcOffsetMinutes);
    const std::int64_t inDay = localMs(unixMs, utcOffsetMinutes) - day * msPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    LocalTime time;
    time.year = static_cast<int>(date.year());
    time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.hour = static_cast<int>(inDay / 3'600'000);
    time.minute = static_cast<int>(inDay / 60'000 % 60);
    time.second = static_cast<int>(inDay / 1000 % 60);
    time.millisecond = static_cast<int>(inDay % 1000);
    return time;
}

void appendLocalTime(std::string& out, const LocalTime& time, std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        const int* field = fieldOf(time, letter);
        if (field == nullptr) {
            out += letter;
            ++i;
            continue;
        }
        const std::size_t end = std::min(pattern.find_first_not_of(letter, i), pattern.size());
        appendNumber(out, *field, end - i);
        i = end;
    }
}

std::string localTimeText(const LocalTime& time, std::string_view pattern) {
    std::string text;
    appendLocalTime(text, time, pattern);
    return text;
}

std::string setAsideName(std::string_view prefix, const LocalTime& time, int n) {
    std::string name(prefix);
    appendLocalTime(name, time, "YYYYMMDD-hhmmss");
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return name;
}

}  // namespace yubimaru
