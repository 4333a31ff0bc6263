#include "keyconf/ranking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keyconf/ranking_places.h"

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
    std::optional<int> place;
    std::vector<RankEntry> after;
};

class RankingInsertion : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(RankingInsertion, TakesTheLowestPlaceWithAGreaterTimeOrNone) {
    const InsertionCase& c = GetParam();
    Ranking ranking;
    ranking.places() = placesOf(c.before);

    EXPECT_EQ(ranking.insertTime(c.time), c.place);
    expectPlaces(ranking.places(), placesOf(c.after));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, RankingInsertion,
    ::testing::Values(
        InsertionCase{"EmptyTable", {}, 12.3, 0, {{"", 12.3}}},
        InsertionCase{"EqualTimeGoesBelow",
                      {{"a", 10}, {"b", 20}, {"c", 30}},
                      20.0, 2,
                      {{"a", 10}, {"b", 20}, {"", 20}, {"c", 30}}},
        InsertionCase{"FullTableWorstTimeEqual", fullTable, 50.0, std::nullopt, fullTable},
        InsertionCase{"FullTableBestTime",
                      fullTable, 5.0, 0,
                      {{"", 5}, {"a", 10}, {"b", 15}, {"c", 20}, {"d", 25}, {"e", 30}, {"f", 35},
                       {"g", 40}, {"h", 45}, {"i", 48}}}),
    // clang-format on
    [](const ::testing::TestParamInfo<InsertionCase>& info) { return std::string(info.param.label); });

TEST(Ranking, SetNameNamesTheGivenPlaceAndClearEmptiesEveryPlace) {
    Ranking ranking;
    ranking.insertTime(30);
    ASSERT_EQ(ranking.insertTime(20), 0);
    ranking.setName(1, "たろう");
    expectPlaces(ranking.places(), placesOf({{"", 20}, {"たろう", 30}}));

    ranking.clear();

    expectPlaces(ranking.places(), Ranking::Places{});
    EXPECT_EQ(ranking.timeText(0), "");
    EXPECT_EQ(ranking.insertTime(40), 0) << "an emptied table takes any time at the top";
}

TEST(Ranking, ATimeOfZeroOrLessTakesNoPlace) {
    // A zero time would read as an empty place and be pushed down by every later record.
    for (const double t : {0.0, -0.0, -1.5}) {
        Ranking ranking;
        ranking.places() = placesOf({{"a", 10}, {"b", 20}});

        EXPECT_EQ(ranking.insertTime(t), std::nullopt) << t;
        expectPlaces(ranking.places(), placesOf({{"a", 10}, {"b", 20}}));
    }
}

TEST(Ranking, AnUnsortedLoadedTableIsUsedAsItStands) {
    Ranking ranking;
    ranking.places() = placesOf({{"a", 10}, {"b", 40}, {"c", 20}});

    EXPECT_EQ(ranking.insertTime(30), 1) << "place 1 is the first whose time is greater";
    expectPlaces(ranking.places(), placesOf({{"a", 10}, {"", 30}, {"b", 40}, {"c", 20}}));
}

}  // namespace
}  // namespace yubimaru
