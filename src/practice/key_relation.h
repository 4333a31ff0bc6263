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

// The relation of `pressed` (a drill key, or 0 for a key outside the drill) to `asked`.
KeyRelation relationOf(KeyIndex asked, KeyIndex pressed);

// The relation's name as the window shows it.
std::string_view relationName(KeyRelation relation);

}  // namespace yubimaru
