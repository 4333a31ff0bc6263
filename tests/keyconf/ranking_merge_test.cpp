#include "keyconf/ranking_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "keyconf/ranking_places.h"

namespace yubimaru {
namespace {

using testing::expectPlaces;
using testing::placesOf;

struct MergeCase {
    const char* label;
    std::vector<RankEntry> ours;
    std::optional<int> ourRecord;
    std::vector<RankEntry> base;
    std::vector<RankEntry> theirs;
    std::vector<RankEntry> merged;
    std::optional<int> recordPlace;
};

// clang-format off
const MergeCase mergeCases[] = {
    {"a two-place file put in place of an empty one brings both places",
     {}, std::nullopt, {}, {{"佐藤", 12.5}, {"山田", 30}},
     {{"佐藤", 12.5}, {"山田", 30}}, std::nullopt},
    {"our record and theirs interleave by time, ours first at equal times",
     {{"", 11}, {"A", 20}}, 0, {{"A", 20}}, {{"B", 11}, {"A", 20}, {"C", 25}},
     {{"", 11}, {"B", 11}, {"A", 20}, {"C", 25}}, 0},
    {"the record awaiting its name moves down below better times of theirs",
     {{"", 15}}, 0, {}, {{"B", 9}, {"C", 10}},
     {{"B", 9}, {"C", 10}, {"", 15}}, 2},
    {"an entry theirs still holds from our last write is not doubled, renamed or not",
     {{"太郎", 10}, {"A", 20}}, 0, {{"", 10}, {"A", 20}}, {{"", 10}, {"A", 20}, {"D", 30}},
     {{"太郎", 10}, {"A", 20}, {"D", 30}}, 0},
    {"an older file that lacks our places loses none of them",
     {{"A", 10}, {"B", 20}}, std::nullopt, {{"A", 10}, {"B", 20}}, {{"B", 20}},
     {{"A", 10}, {"B", 20}}, std::nullopt},
    {"the same name and time twice in theirs and once before is one new entry",
     {{"A", 10}}, std::nullopt, {{"A", 10}}, {{"A", 10}, {"A", 10}},
     {{"A", 10}, {"A", 10}}, std::nullopt},
    {"the ten best of both stay; our record falls out behind ten better times",
     {{"", 50}}, 0, {},
     {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}},
     {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}},
     std::nullopt},
    {"a file emptied by a reset elsewhere keeps our places",
     {{"A", 10}}, std::nullopt, {{"A", 10}}, {},
     {{"A", 10}}, std::nullopt},
};
// clang-format on

TEST(MergePlaces, KeepsEveryRecordOfBothOnce) {
    for (const MergeCase& c : mergeCases) {
        SCOPED_TRACE(c.label);
        const MergedPlaces merged = mergePlaces(placesOf(c.ours), c.ourRecord, placesOf(c.base), placesOf(c.theirs));
        expectPlaces(merged.places, placesOf(c.merged));
        EXPECT_EQ(merged.recordPlace, c.recordPlace);
    }
}

}  // namespace
}  // namespace yubimaru
