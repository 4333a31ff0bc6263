#include "practice/key_relation.h"

#include <gtest/gtest.h>

namespace yubimaru {
namespace {

constexpr KeyIndex key(char c) { return static_cast<KeyIndex>(keyChars.find(c) + 1); }

TEST(KeyRelation, OfAMistakenKeyToTheAskedOne) {
    const struct {
        KeyIndex asked;
        KeyIndex pressed;
        KeyRelation relation;
    } cases[] = {
        // clang-format off
        {key('S'), key('D'), KeyRelation::Neighbour},   // two fingers, side by side
        {key('M'), key(','), KeyRelation::Neighbour},
        {key('0'), key('-'), KeyRelation::Neighbour},   // one finger, side by side: sideways first
        {key('F'), key('G'), KeyRelation::Neighbour},
        {key('T'), key('Y'), KeyRelation::Neighbour},   // the two index fingers, side by side
        {key('D'), key('E'), KeyRelation::SameFinger},  // the row above, not beside it
        {key('F'), key('T'), KeyRelation::SameFinger},
        {key('1'), key('Q'), KeyRelation::SameFinger},
        {key('9'), key('L'), KeyRelation::SameFinger},
        {key('F'), key('J'), KeyRelation::OtherHand},   // index 3 and 4 in one row
        {key('E'), key('I'), KeyRelation::OtherHand},   // middle 2 and 5
        {key('A'), key('P'), KeyRelation::OtherHand},   // little 0 and 7, another row
        {key('6'), key('V'), KeyRelation::OtherHand},
        {key('A'), 0,        KeyRelation::Symbol},      // a key outside the drill
        {key('A'), 40,       KeyRelation::Symbol},
        {key('Z'), key('M'), KeyRelation::Other},
        {key('.'), key('-'), KeyRelation::Other},
        {key('W'), key('D'), KeyRelation::Other},       // diagonal, another finger
        {key('A'), key('A'), KeyRelation::Other},
        {0,        key('A'), KeyRelation::Other},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(relationOf(c.asked, c.pressed), c.relation) << charOfKey(c.asked) << " → " << c.pressed;
}

TEST(KeyRelation, NamesAsTheWindowShowsThem) {
    EXPECT_EQ(relationName(KeyRelation::Neighbour), "隣のキー");
    EXPECT_EQ(relationName(KeyRelation::SameFinger), "同じ指");
    EXPECT_EQ(relationName(KeyRelation::OtherHand), "反対の手");
    EXPECT_EQ(relationName(KeyRelation::Symbol), "記号");
    EXPECT_EQ(relationName(KeyRelation::Other), "その他");
}

}  // namespace
}  // namespace yubimaru
