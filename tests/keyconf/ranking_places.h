#pragma once
// Building and comparing ranking tables in tests.

#include <gtest/gtest.h>

#include <vector>

#include "keyconf/ranking.h"

namespace yubimaru::testing {

// Places from a list of (name, time); the rest stay empty.
inline Ranking::Places placesOf(const std::vector<RankEntry>& entries) {
    Ranking::Places places{};
    for (std::size_t i = 0; i < entries.size(); ++i) places[i] = entries[i];
    return places;
}

inline void expectPlaces(const Ranking::Places& actual, const Ranking::Places& expected) {
    for (int i = 0; i < Ranking::placeCount; ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "place " << i;
        EXPECT_EQ(actual[i].time, expected[i].time) << "place " << i;
    }
}

}  // namespace yubimaru::testing
