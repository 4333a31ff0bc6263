#include "records/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/ranking_places.h"

namespace yubimaru {
namespace {

using testing::expectPlaces;
using testing::placesOf;

const std::vector<RankEntry> fullTable = {{"a", 10}, {"b", 15}, {"c", 20}, {"d", 25}, {"e", 30},
                                          {"f", 35}, {"g", 40}, {"h", 45}, {"i", 48}, {"j", 50}};

struct InsertionCase {
    const char* label;
    std::vector<RankEntry> before;
    double time;
    bool newRecord;
    int position;
    std::vector<RankEntry> after;
};

class RankingInsertion : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(RankingInsertion, TakesTheLowestPlaceWithAGreaterTimeOrNone) {
    const InsertionCase& c = GetParam();
    Ranking ranking;
    ranking.places() = placesOf(c.before);

    ranking.insertTime(c.time);

    EXPECT_EQ(ranking.newRecord(), c.newRecord);
    EXPECT_EQ(ranking.newRecordPos(), c.position);
    expectPlaces(ranking.places(), placesOf(c.after));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, RankingInsertion,
    ::testing::Values(
        InsertionCase{"EmptyTable", {}, 12.3, true, 0, {{"", 12.3}}},
        InsertionCase{"EqualTimeGoesBelow",
                      {{"a", 10}, {"b", 20}, {"c", 30}},
                      20.0, true, 2,
                      {{"a", 10}, {"b", 20}, {"", 20}, {"c", 30}}},
        InsertionCase{"FullTableWorstTimeEqual", fullTable, 50.0, false, 0, fullTable},
        InsertionCase{"FullTableBestTime",
                      fullTable, 5.0, true, 0,
                      {{"", 5}, {"a", 10}, {"b", 15}, {"c", 20}, {"d", 25}, {"e", 30}, {"f", 35},
                       {"g", 40}, {"h", 45}, {"i", 48}}}),
    // clang-format on
    [](const ::testing::TestParamInfo<InsertionCase>& info) { return std::string(info.param.label); });

TEST(Ranking, ATimeThatDoesNotEnterKeepsTheLastRecordPosition) {
    Ranking ranking;
    ranking.places() = placesOf(fullTable);
    ranking.insertTime(22);
    ASSERT_EQ(ranking.newRecordPos(), 3);

    ranking.insertTime(99);

    EXPECT_FALSE(ranking.newRecord());
    EXPECT_EQ(ranking.newRecordPos(), 3);
}

TEST(Ranking, ClearEmptiesEveryPlaceButKeepsTheRecordFlags) {
    Ranking ranking;
    ranking.insertTime(30);
    ranking.insertTime(20);
    ranking.setName("たろう");

    ranking.clear();

    expectPlaces(ranking.places(), Ranking::Places{});
    EXPECT_TRUE(ranking.newRecord());
    EXPECT_EQ(ranking.newRecordPos(), 0);
    EXPECT_EQ(ranking.timeText(0), "");
}

TEST(Ranking, ATimeOfZeroOrLessTakesNoPlace) {
    // A zero time would read as an empty place and be pushed down by every later record.
    for (const double t : {0.0, -0.0, -1.5}) {
        Ranking ranking;
        ranking.places() = placesOf({{"a", 10}, {"b", 20}});
        ranking.insertTime(5);
        ASSERT_TRUE(ranking.newRecord());

        ranking.insertTime(t);

        EXPECT_FALSE(ranking.newRecord()) << t;
        EXPECT_EQ(ranking.newRecordPos(), 0) << t;
        expectPlaces(ranking.places(), placesOf({{"", 5}, {"a", 10}, {"b", 20}}));
    }
}

TEST(Ranking, AnUnsortedLoadedTableIsUsedAsItStands) {
    Ranking ranking;
    ranking.places() = placesOf({{"a", 10}, {"b", 40}, {"c", 20}});

    ranking.insertTime(30);  // place 1 is the first whose time is greater

    EXPECT_EQ(ranking.newRecordPos(), 1);
    expectPlaces(ranking.places(), placesOf({{"a", 10}, {"", 30}, {"b", 40}, {"c", 20}}));
}

}  // namespace
}  // namespace yubimaru
