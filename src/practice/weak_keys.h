#pragma once
// The weights of the 苦手克服 drill: how often each key (or kana, weak_kana.h) is asked, from
// its past presses. weakKeyWeights(history) gives every key a positive weight, and a key is
// drawn with a chance in proportion to it (weighted_draw.h): keys missed often and keys
// answered slowly weigh more, recent presses count more than old ones, a key never tried weighs
// as much as the heaviest, and no key falls below a tenth of the heaviest. The rule and its
// figures are in weak_keys.cpp. The kana of the かな walk are measured by the same rule up to
// its last two steps, each over the presses made while it was asked, a press's answer time
// being the time since the press before it in its question; weak_kana.h turns that into their
// weights.

#include <optional>
#include <span>
#include <vector>

#include "practice/key_history.h"
#include "practice/keyboard_model.h"
#include "practice/per_key.h"

namespace yubimaru {

// The weight of each list of presses (each newest first) by the rule before its last two
// steps: none for a list without presses, and no floor. The learner's miss share and median
// time are those of all the lists.
std::vector<std::optional<double>> measuredWeights(std::span<const std::vector<PastPress>> pressLists);

// The weight of each list of presses (each newest first, one list per key or kana), in their
// order, by the rule: the learner's miss share and median time are those of all the
// lists. All positive.
std::vector<double> weaknessWeights(std::span<const std::vector<PastPress>> pressLists);

// Each key's weight.
using KeyWeights = PerKey<double>;

// The weights for a 苦手克服 run from the presses in `history`; all positive.
KeyWeights weakKeyWeights(const KeyHistory& history);

}  // namespace yubimaru
