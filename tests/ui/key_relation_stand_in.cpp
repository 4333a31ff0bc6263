// A stand-in for the keys' relation while the drill library does not hold it yet, so the
// records window's tests link alone. The tests read the relation through the same two calls
// the window makes, so they hold for the real one too; CMake drops this file once the drill
// library lists practice/key_relation.cpp.

#include "practice/key_relation.h"

namespace yubimaru {

KeyRelation relationOf(KeyIndex asked, KeyIndex pressed) {
    if (pressed < 1 || pressed > keyCount) return KeyRelation::Symbol;
    if (asked >= 1 && asked <= keyCount && fingerOf(asked) == fingerOf(pressed)) return KeyRelation::SameFinger;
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
