#include "common/decimal_scan.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace yubimaru {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ScannedDecimal scanDecimal(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;

    // The decimal exponent of the first significant digit tells overflow from underflow.
    long magnitude = 0;
    bool significant = false;
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        significant = significant || text[i] != '0';
        if (significant) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (!significant && text[i] == '0') --magnitude;
            significant = significant || text[i] != '0';
        }
    }
    if (!anyDigit) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            long exponent = 0;
            for (; j < text.size() && isDigit(text[j]); ++j) {
                exponent = std::min(exponent * 10 + (text[j] - '0'), 1'000'000L);
            }
            magnitude += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }

    // from_chars reads the decimal point whatever the locale; it takes no leading "+".
    const std::size_t numberStart = text[0] == '+' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + i, value);
    if (error == std::errc::result_out_of_range) {
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) value = -value;
    } else if (error != std::errc() || end != text.data() + i) {
        return {};
    }
    return {value, i};
}

}  // namespace yubimaru
