#include "common/number_format.h"

#include "common/decimal_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace yubimaru {
namespace {

// A finite number as decimal digits: value = 0.d1d2d3... x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int exponent = 0;
};

// The shortest decimal of at most `significant` digits that reads back as `value`'s
// rounding, with trailing zeros dropped.
Decimal toDecimal(double value, int significant) {
    Decimal d;
    // to_chars, unlike printf, ignores the process locale: the text keeps its decimal point
    // under a locale that writes a decimal comma.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
    std::string_view text(buffer, written.ptr - buffer);
    if (text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    const auto exponentText = text.substr(e + 1 + (text[e + 1] == '+' ? 1 : 0));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), d.exponent);
    d.exponent += 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.negative = false;
    return d;
}

// Adds one unit to the last digit of a digit string, carrying left; returns true when the
// carry runs off the front (the string then holds one more digit).
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

int decimalsOf(std::string_view picture) {
    const auto point = picture.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
}

// The digits of the magnitude of `d` scaled by 10^decimals and rounded to a whole number: the
// integer part is kept, the first dropped digit decides the rounding (>= 5 rounds up).
std::string roundedDigits(const Decimal& d, int decimals) {
    const int kept = d.exponent + decimals;  // how many of d.digits stand before the cut
    std::string scaled;
    bool roundUp = false;
    if (kept >= 0) {
        scaled = d.digits.substr(0, std::min<std::size_t>(kept, d.digits.size()));
        scaled.append(kept > static_cast<int>(scaled.size()) ? kept - scaled.size() : 0, '0');
        roundUp = kept < static_cast<int>(d.digits.size()) && d.digits[kept] >= '5';
    }
    if (scaled.empty()) scaled.push_back('0');
    if (roundUp) incrementDigits(scaled);
    return scaled;
}

std::optional<std::int64_t> roundedUnitsOf(double value, int decimals, int significant) {
    if (!std::isfinite(value)) return std::nullopt;
    const Decimal d = toDecimal(value, significant);
    const std::string digits = roundedDigits(d, decimals);
    std::int64_t units = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), units);
    if (error != std::errc{}) return std::nullopt;
    return d.negative ? -units : units;
}

std::string formatDecimal(double value, std::string_view picture, int significant) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    const int decimals = decimalsOf(picture);
    const Decimal d = toDecimal(value, significant);
    std::string scaled = roundedDigits(d, decimals);

    // Put the point back, with at least one digit before it.
    if (static_cast<int>(scaled.size()) <= decimals) scaled.insert(0, decimals + 1 - scaled.size(), '0');
    std::string text = scaled.substr(0, scaled.size() - decimals);
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    if (decimals > 0) {
        text.push_back('.');
        text.append(scaled, scaled.size() - decimals);
    }

    const bool allZero = text.find_first_not_of("0.") == std::string::npos;
    return (d.negative && !allZero) ? "-" + text : text;
}

bool isIgnoredInCount(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A count's text without the blanks, tabs and line feeds it may hold anywhere.
std::string withoutBlanks(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (!isIgnoredInCount(c)) compact.push_back(c);
    }
    return compact;
}

}  // namespace

std::string numberText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : " Inf");
    const Decimal d = toDecimal(value, 15);
    std::string text = d.negative ? "-" : " ";
    if (d.digits.empty()) return text + "0";

    const int length = static_cast<int>(d.digits.size());
    if (d.exponent > 15 || d.exponent < -3) {
        // Too long for plain digits: mantissa and exponent, as 1E+16.
        text += d.digits.substr(0, 1);
        if (length > 1) {
            text.push_back('.');
            text.append(d.digits, 1);
        }
        const int e = d.exponent - 1;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return text + buffer;
    }
    if (d.exponent <= 0) return text + "." + std::string(-d.exponent, '0') + d.digits;
    if (d.exponent >= length) return text + d.digits + std::string(d.exponent - length, '0');
    return text + d.digits.substr(0, d.exponent) + "." + d.digits.substr(d.exponent);
}

std::string formatNumber(double value, std::string_view picture) { return formatDecimal(value, picture, 15); }

std::string formatNumber(float value, std::string_view picture) {
    return formatDecimal(static_cast<double>(value), picture, 7);
}

std::optional<std::int64_t> roundedUnits(double value, int decimals) { return roundedUnitsOf(value, decimals, 15); }

std::optional<std::int64_t> roundedUnits(float value, int decimals) {
    return roundedUnitsOf(static_cast<double>(value), decimals, 7);
}

std::int16_t parseCount(std::string_view text) {
    const std::string compact = withoutBlanks(text);
    const double value = scanDecimal(compact).value;  // 0 when no number starts the text
    const double rounded = std::nearbyint(value);     // the default rounding mode: halves to even
    return static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

std::string withAsciiDigits(std::string_view text) {
    // ０ to ９ are U+FF10 to U+FF19: EF BC 90 to EF BC 99 in UTF-8.
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (text.substr(i, 2) == "\xEF\xBC" && third >= 0x90 && third <= 0x99) {
            ascii.push_back(static_cast<char>('0' + (third - 0x90)));
            i += 2;
        } else {
            ascii.push_back(text[i]);
        }
    }
    return ascii;
}

}  // namespace yubimaru
