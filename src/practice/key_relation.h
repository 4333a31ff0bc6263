#pragma once
// How a key pressed by mistake relates to the key that was asked, on the keyboard and under
// the fingers: the learner sees whether a finger slipped sideways, went to the wrong row,
// or the hands were swapped.

#include <string_view>

#include "practice/keyboard_model.h"

namespace yubimaru {

enum class KeyRelation {
    Neighbour,   // "隣のキー": next to each other in one row
    SameFinger,  // "同じ指": typed by the same finger, in another row
    OtherHand,   // "反対の手": typed by the same finger of the other hand
    Symbol,      // "記号": the pressed key is not a drill key (`;`, `^`, space …)
    Other,       // "その他"
};

// The relation of `pressed` (a drill key, or 0 for a key outside the drill) to `asked`: the
// first that fits, in this order. A key outside the drill is Symbol. Keys side by side in one row
// of keyRows are Neighbour even when one finger types both (an index finger's two columns, the
// right little finger's 0 and -): the finger slipped sideways. Then the same finger in another
// row is SameFinger, and finger f of one hand against finger 7 - f of the other (left index 3,
// right index 4), in any row, is OtherHand. Anything else, a key against itself included, is Other.
KeyRelation relationOf(KeyIndex asked, KeyIndex pressed);

// The relation's name as the window shows it.
std::string_view relationName(KeyRelation relation);

}  // namespace yubimaru
