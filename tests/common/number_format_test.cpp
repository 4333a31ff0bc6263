#include "common/number_format.h"
#include "common/counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace yubimaru {
namespace {

TEST(NumberText, PrintFormWithSignBlankAndNoLeadingZero) {
    const struct {
        double value;
        const char* text;
        // clang-format off
    } cases[] = {
        {1, " 1"},
        {-1, "-1"},
        {0, " 0"},
        {30, " 30"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {12.3, " 12.3"},
        {0.1 + 0.2, " .3"},            // 15 significant digits hide the binary error
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {123456789012345, " 123456789012345"},
        {-32768, "-32768"},
        {1e15, " 1E+15"},
        {0.0001, " .0001"},
        {0.00001, " 1E-05"},
        {1234567890123456789.0, " 1.23456789012346E+18"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(FormatNumber, RoundsTheDecimalValueHalvesAwayFromZero) {
    const struct {
        double value;
        const char* picture;
        const char* text;
        // clang-format off
    } cases[] = {
        {0, "####0.0", "0.0"},
        {12.3, "####0.0", "12.3"},
        {0.05, "####0.0", "0.1"},      // the double lies just below 0.05
        {0.125, "###0.00", "0.13"},    // exact in binary; printf would round to even
        {1.005, "####0.00", "1.01"},   // the double lies just below 1.005
        {2.675, "###0.00", "2.68"},
        {9.995, "####0.00", "10.00"},  // carry into a new digit
        {99999.95, "####0.0", "100000.0"},
        {0.994, "####0.00", "0.99"},
        {0.52, "####0.00", "0.52"},
        {7, "####0.00", "7.00"},
        {123456.789, "####0.0", "123456.8"},  // more digits than the picture shows
        {-0.125, "###0.00", "-0.13"},
        {-0.001, "####0.0", "0.0"},    // no negative zero
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.picture), c.text) << c.value << " " << c.picture;
}

TEST(FormatNumber, AccumulatedClockTicksReadAsTheirDecimalSum) {
    double total = 0;
    for (int i = 0; i < 3; ++i) total += 0.1;  // 0.30000000000000004
    EXPECT_EQ(formatNumber(total, "####0.0"), "0.3");

    double question = 0;
    for (int i = 0; i < 125; ++i) question += 0.01;
    EXPECT_EQ(formatNumber(question, "####0.00"), "1.25");
    for (int i = 0; i < 1000; ++i) total += 0.1;
    EXPECT_EQ(formatNumber(total, "####0.0"), "100.3");
}

TEST(FormatNumber, SingleFloatsRoundOnTheirOwnShortestDecimal) {
    // As a double, 1/200 held in a float reads 0.004999999888: it must still show as 0.01.
    EXPECT_EQ(formatNumber(static_cast<float>(1.0 / 200), "###0.00"), "0.01");
    EXPECT_EQ(formatNumber(static_cast<float>(2.0 / 3), "###0.00"), "0.67");
    EXPECT_EQ(formatNumber(static_cast<float>(3.0 / 8), "###0.00"), "0.38");
    EXPECT_EQ(formatNumber(2.0f, "###0.00"), "2.00");
}

TEST(RoundedUnits, RoundAsTheTextIsPrinted) {
    const struct {
        double value;
        int decimals;
        std::int64_t units;
    } cases[] = {
        {0.05, 1, 1}, {1.005, 2, 101}, {9.995, 2, 1000}, {0.994, 2, 99}, {7, 2, 700}, {-0.125, 2, -13}, {-0.001, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(roundedUnits(c.value, c.decimals), c.units) << c.value;
    EXPECT_EQ(roundedUnits(static_cast<float>(1.0 / 200), 2), 1);  // as the float prints: "0.01"
    EXPECT_EQ(roundedUnits(static_cast<float>(2.0 / 3), 2), 67);
    EXPECT_EQ(roundedUnits(std::numeric_limits<double>::infinity(), 2), std::nullopt);
    EXPECT_EQ(roundedUnits(std::numeric_limits<double>::quiet_NaN(), 2), std::nullopt);
    EXPECT_EQ(roundedUnits(1e300, 2), std::nullopt);  // more than 64 bits hold
}

TEST(ParseCount, ReadsTheLeadingNumberRoundedHalfToEvenAndClipped) {
    const std::string zeros(400, '0');
    const struct {
        std::string text;
        int count;
        // clang-format off
    } cases[] = {
        {"30", 30},
        {" 30 ", 30},
        {"3 0", 30},          // blanks are ignored wherever they stand
        {"\t1\n2", 12},
        {"12abc", 12},
        {"1,000", 1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"-3", -3},
        {"+7", 7},
        {".5", 0},
        {"0.51", 1},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"1e2", 100},
        {"1.5E1", 15},
        {"12e", 12},          // an exponent without digits is not part of the number
        {"12e+x", 12},
        {"32767", 32767},
        {"99999", 32767},
        {"-99999", -32768},
        {"1e400", 32767},
        {"-1e400", -32768},
        {"1e-400", 0},
        {"0." + zeros + "1", 0},  // too small for a double, though no "e-" says so
        {"1" + zeros, 32767},
        {"３０", 0},          // full-width digits are not digits here
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(parseCount(c.text), c.count) << '"' << c.text << '"';
}

// What a Japanese input method types in the count box: full-width digits, read as the digits they
// are before the count is parsed.
TEST(WithAsciiDigits, TurnsFullWidthDigitsIntoAsciiOnesAndKeepsEverythingElse) {
    EXPECT_EQ(withAsciiDigits("０１２３４５６７８９"), "0123456789");
    EXPECT_EQ(withAsciiDigits("出題数 ２０ と 3０"), "出題数 20 と 30");
    EXPECT_EQ(withAsciiDigits("Ａ\xEF\xBC"), "Ａ\xEF\xBC") << "everything else is kept as it is";
}

TEST(SaturatingIncrement, StopsAtTheLargest16BitValue) {
    EXPECT_EQ(saturatingIncrement(0), 1);
    EXPECT_EQ(saturatingIncrement(32766), 32767);
    EXPECT_EQ(saturatingIncrement(32767), 32767);
}

}  // namespace
}  // namespace yubimaru
