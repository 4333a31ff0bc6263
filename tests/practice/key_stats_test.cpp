#include "practice/key_stats.h"

#include <gtest/gtest.h>

namespace yubimaru {
namespace {

TEST(KeyStats, NeverAskedKeyShowsDashesInBothFigures) {
    KeyStats stats;
    EXPECT_EQ(stats.averageTimeText(1), "---");
    EXPECT_EQ(stats.accuracyText(39), "---");
}

TEST(KeyStats, TwoHitsWithThreePressesAverageAndAccuracy) {
    KeyStats stats;
    const KeyIndex k = 5;
    stats.addAsked(k);
    stats.addStroke(k);
    stats.addStroke(k);
    stats.addTime(k, 0.52);
    stats.addAsked(k);
    stats.addStroke(k);
    stats.addTime(k, 0.60);
    EXPECT_EQ(stats.averageTimeText(k), "0.56");
    EXPECT_EQ(stats.accuracyText(k), "0.67");
}

TEST(KeyStats, AskedButNeverPressedShowsATimeButNoAccuracy) {
    KeyStats stats;
    stats.addAsked(3);
    stats.addStroke(3);
    stats.addTime(3, 1.5);
    stats.addAsked(3);  // asked again when the run was aborted
    EXPECT_EQ(stats.averageTimeText(3), "0.75");
    EXPECT_EQ(stats.accuracyText(3), "2.00");  // above 1, shown as computed

    stats.addAsked(4);
    EXPECT_EQ(stats.averageTimeText(4), "0.00");
    EXPECT_EQ(stats.accuracyText(4), "---");
}

TEST(KeyStats, CountersStopAtTheLargest16BitValue) {
    KeyStats stats;
    for (int i = 0; i < 40000; ++i) {
        stats.addAsked(7);
        stats.addStroke(7);
    }
    EXPECT_EQ(stats.asked(7), 32767);
    EXPECT_EQ(stats.strokes(7), 32767);
    EXPECT_EQ(stats.accuracyText(7), "1.00");
}

}  // namespace
}  // namespace yubimaru
