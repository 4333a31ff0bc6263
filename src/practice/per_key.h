#pragma once
// One value for each of the 39 drill keys, indexed by the key itself (1..39), so every per-key
// table of the drill, the history and the windows reads the same way: table[k] is key k's.

#include <array>
#include <cassert>
#include <cstddef>
#include <stdexcept>

#include "practice/keyboard_model.h"

namespace yubimaru {

template <typename T>
class PerKey {
public:
    T& operator[](KeyIndex k) { return values_[slotOf(k)]; }
    const T& operator[](KeyIndex k) const { return values_[slotOf(k)]; }

    // Like [], but a k outside 1..39 throws std::out_of_range instead of being a fault.
    T& at(KeyIndex k) { return values_.at(checkedSlotOf(k)); }
    const T& at(KeyIndex k) const { return values_.at(checkedSlotOf(k)); }

    void fill(const T& value) { values_.fill(value); }

    // The values in key order, key 1 first.
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    bool operator==(const PerKey&) const = default;

private:
    static std::size_t slotOf(KeyIndex k) {
        assert(isDrillKey(k));
        return static_cast<std::size_t>(k - 1);
    }
    static std::size_t checkedSlotOf(KeyIndex k) {
        if (!isDrillKey(k)) throw std::out_of_range("not a drill key");
        return static_cast<std::size_t>(k - 1);
    }

    std::array<T, keyCount> values_{};
};

}  // namespace yubimaru
