#include "practice/key_relation.h"

#include <cstdlib>
#include <optional>

namespace yubimaru {
namespace {

struct KeyPlace {
    int row;
    int column;
};

// Where key k sits in keyRows; every drill key has a place.
std::optional<KeyPlace> placeOf(KeyIndex k) {
    const char c = keyChars[static_cast<std::size_t>(k - 1)];
    for (std::size_t row = 0; row < keyRows.size(); ++row) {
        const auto column = keyRows[row].keys.find(c);
        if (column != std::string_view::npos) return KeyPlace{static_cast<int>(row), static_cast<int>(column)};
    }
    return std::nullopt;
}

}  // namespace

KeyRelation relationOf(KeyIndex asked, KeyIndex pressed) {
    if (!isDrillKey(pressed)) return KeyRelation::Symbol;
    if (!isDrillKey(asked) || asked == pressed) return KeyRelation::Other;
    const auto a = placeOf(asked);
    const auto p = placeOf(pressed);
    if (a && p && a->row == p->row && std::abs(a->column - p->column) == 1) return KeyRelation::Neighbour;
    const FingerIndex askedFinger = fingerOf(asked);
    const FingerIndex pressedFinger = fingerOf(pressed);
    if (askedFinger == pressedFinger && a && p && a->row != p->row) return KeyRelation::SameFinger;
    if (pressedFinger == fingerCount - 1 - askedFinger) return KeyRelation::OtherHand;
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
