#include "common/decimal_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace yubimaru {
namespace {

TEST(ScanDecimal, ReadsTheLongestNumberAtTheStartAndTellsItsLength) {
    const std::string zeros(400, '0');
    const double inf = HUGE_VAL;
    const struct {
        std::string text;
        double value;
        std::size_t length;
        // clang-format off
    } cases[] = {
        {"12.5", 12.5, 4},
        {"+.5x", 0.5, 3},
        {"-3.", -3, 3},
        {"12e", 12, 2},        // an exponent without digits is left out
        {"12e+", 12, 2},
        {"1.5E1 ", 15, 5},
        {"", 0, 0},
        {"e5", 0, 0},
        {"-.", 0, 0},
        {" 1", 0, 0},          // blanks are the callers' business
        {"1e400", inf, 5},
        {"-1e400", -inf, 6},
        {"1" + zeros, inf, 401},
        {"0." + zeros + "1", 0, 403},
        {"1e-400", 0, 6},
        {"0.000", 0, 5},
    };
    // clang-format on
    for (const auto& c : cases) {
        const ScannedDecimal scanned = scanDecimal(c.text);
        EXPECT_EQ(scanned.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(scanned.length, c.length) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace yubimaru
