// A stand-in for the keys' relation while the drill library does not hold it yet, so the
// records window's tests link alone. The tests read the relation through the same two calls
// the window makes, so they hold for the real one too; CMake drops this file once the drill
// library lists practice/key_relation.cpp.

#include "practice/key_relation.h"

namespace yubimaru {

namespace {

bool neighbours(KeyIndex a, KeyIndex b) {
    const std::string pair = charOfKey(a) + charOfKey(b);
    const std::string reversed = charOfKey(b) + charOfKey(a);
    for (const KeyRow& row : keyRows) {
        if (row.keys.find(pair) != std::string_view::npos || row.keys.find(reversed) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

KeyRelation relationOf(KeyIndex asked, KeyIndex pressed) {
    if (pressed < 1 || pressed > keyCount) return KeyRelation::Symbol;
    if (asked < 1 || asked > keyCount) return KeyRelation::Other;
    if (neighbours(asked, pressed)) return KeyRelation::Neighbour;
    if (fingerOf(asked) == fingerOf(pressed)) return KeyRelation::SameFinger;
    if (fingerOf(asked) == fingerCount - 1 - fingerOf(pressed)) return KeyRelation::OtherHand;
    return KeyRelation::Other;
}

std::string_view relationName(KeyRelation relation) {
    switch (relation) {
    case KeyRelation::Neighbour: return "隣のキー";
    case KeyRelation::SameFinger: return "同じ指";
    case KeyRelation::OtherHand: return "反対の手";
    case KeyRelation::Symbol: return "記号";
    case KeyRelation::Other: return "その他";
    }
    return "その他";
}

}  // namespace yubimaru
