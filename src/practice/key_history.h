#pragma once
// What the weak-key drill needs to know of the past: for each key, and for each kana, its
// latest presses made while it was asked, newest first. The records fill it from the history
// file and the runs of this start; the drill turns it into weights (weak_keys.h,
// weak_kana.h). Plain data, no file.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "practice/keyboard_model.h"
#include "practice/per_key.h"

namespace yubimaru {

struct PastPress {
    bool hit = false;
    bool timed = false;        // made in a timed or weak-key run: only then is answerSeconds a real time
    double answerSeconds = 0;  // since the key was asked
    double ageDays = 0;        // how long ago the press was made, in days (0 for this start's runs)
};

struct KeyHistory {
    // The most presses per key that the records hand over; older ones are left out.
    static constexpr std::size_t recentLimit = 60;

    // Key k's presses, newest first, at most recentLimit of them.
    PerKey<std::vector<PastPress>> keys;
};

struct KanaHistory {
    // Each kana's presses, newest first, at most KeyHistory::recentLimit of them, by the kana
    // they belong to (in hiragana): a かな run's question ("し", "しゃ"), a ことば run's character
    // at the press's place ("し" of "しんぶん"). Kana without presses are absent.
    std::map<std::string, std::vector<PastPress>, std::less<>> kana;
};

}  // namespace yubimaru
