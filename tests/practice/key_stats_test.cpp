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
    stats.addTimedHit(k, 0.52);
    stats.addAsked(k);
    stats.addStroke(k);
    stats.addTimedHit(k, 0.60);
    EXPECT_EQ(stats.averageTimeText(k), "0.56");
    EXPECT_EQ(stats.accuracyText(k), "0.67");
}

TEST(KeyStats, AQuestionLeftUnansweredCountsInNeitherFigure) {
    KeyStats stats;
    stats.addAsked(3);
    stats.addStroke(3);
    stats.addTimedHit(3, 1.5);
    stats.addAsked(3);  // asked again when the run was aborted
    EXPECT_EQ(stats.averageTimeText(3), "1.50");
    EXPECT_EQ(stats.accuracyText(3), "1.00");

    stats.addAsked(4);
    EXPECT_EQ(stats.averageTimeText(4), "---");
    EXPECT_EQ(stats.accuracyText(4), "---");
}

TEST(KeyStats, SequentialHitsCountForAccuracyButNotForTime) {
    KeyStats stats;
    stats.addAsked(8);
    stats.addStroke(8);
    stats.addStroke(8);
    stats.addHit(8);
    EXPECT_EQ(stats.averageTimeText(8), "---");
    EXPECT_EQ(stats.accuracyText(8), "0.50");

    stats.addAsked(8);
    stats.addStroke(8);
    stats.addTimedHit(8, 0.9);
    EXPECT_EQ(stats.averageTimeText(8), "0.90") << "the average is over the timed hits only";
    EXPECT_EQ(stats.accuracyText(8), "0.67");
}

TEST(KeyStats, CountersStopAtTheLargest16BitValueAndTheFiguresStayTrue) {
    KeyStats stats;
    for (int i = 0; i < 40000; ++i) {
        stats.addAsked(7);
        stats.addStroke(7);
        stats.addTimedHit(7, 0.5);
    }
    EXPECT_EQ(stats.asked(7), 32767);
    EXPECT_EQ(stats.strokes(7), 32767);
    EXPECT_EQ(stats.accuracyText(7), "1.00");
    EXPECT_EQ(stats.averageTimeText(7), "0.50");
}

}  // namespace
}  // namespace yubimaru
