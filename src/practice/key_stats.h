#pragma once
// Per-key counters of every run since the program started, and the two figures the
// statistics window shows for each key.

#include <array>
#include <cstdint>
#include <string>

#include "practice/keyboard_model.h"

namespace yubimaru {

class KeyStats {
public:
    void addAsked(KeyIndex k);
    void addStroke(KeyIndex k);
    void addTime(KeyIndex k, double seconds);

    std::int16_t asked(KeyIndex k) const { return asked_.at(k); }
    std::int16_t strokes(KeyIndex k) const { return strokes_.at(k); }
    double timeSum(KeyIndex k) const { return timeSum_.at(k); }

    // timeSum / asked with two decimals, "---" when the key was never asked.
    std::string averageTimeText(KeyIndex k) const;
    // asked / strokes held as a float with two decimals, "---" when never pressed.
    std::string accuracyText(KeyIndex k) const;

private:
    // Indexed by KeyIndex; slot 0 is unused so the tables read like the keys.
    std::array<std::int16_t, keyCount + 1> asked_{};
    std::array<std::int16_t, keyCount + 1> strokes_{};
    std::array<double, keyCount + 1> timeSum_{};
};

}  // namespace yubimaru
