#pragma once
// The weights of the 苦手克服 drill: how often each key (or kana, weak_kana.h) is asked, from
// its past presses.
//
// weakKeyWeights(history) gives every key a weight; a key is drawn with a chance in proportion
// to it (weighted_draw.h). Keys missed often and keys answered slowly weigh more, recent
// presses count more than old ones, and no key is ever left out. The weights are computed once
// when a run starts; drawing a key costs one pass over the 39 weights. The kana of the かな
// walk are measured by the same rule up to its last two steps, each over the presses made while
// it was asked, a press's answer time being the time since the press before it in its question
// (below, read "kana" for "key" and "the walk's kana" for "all keys"); weak_kana.h turns that
// into their weights.
//
// The formula. For key k with presses p0, p1, ... (newest first):
//
//   recency     r_i = 0.95^i * 2^(-(age_i - age_0) / 7)
//               Each press counts 5 % less than the next newer one, and half as much for every
//               week it is older than the key's newest press. Ages count from the key's own
//               newest press, so a learner back from a long break keeps the weak keys they had
//               instead of seeing them all fade to average; a key answered right 20 times today
//               has its misses of a month ago weighed at under 2 % of a press.
//   error rate  e = (sum r_i * [p_i missed] + E) / (sum r_i + 1)
//               The recency-weighted share of misses, with one extra press at the learner's own
//               miss share E (all presses of all keys) so that one or two presses cannot make a
//               key look perfect or hopeless. A miss of a sequential run counts here too.
//   time        t = (sum r_i * min(s_i, 3M) + M) / (sum r_i + 1), over the key's timed hits only
//               The recency-weighted answer time s_i, with one extra answer at M, the learner's
//               median answer time (the median of every timed hit of every key). A sequential
//               run keeps no time, so its presses leave t alone. An answer longer than 3M (the
//               learner looked away) counts as 3M.
//   weight      w = (1 + 8e) * (t / M)^1.5
//               A key missed on half its presses weighs about 5 times a key never missed; one
//               answered in twice the median time weighs 2.8 times one answered in it. The
//               steeper-than-linear time term keeps "twice as slow" at least "twice as often"
//               after the extra answer at M has pulled t towards M. Without any timed hit in
//               the history the time term is 1.
//   unknown     A key without presses weighs as much as the heaviest key with some: a key never
//               tried is the first thing to find out about. With no presses at all every key
//               weighs 1.
//   floor       Every weight is raised to at least a tenth of the heaviest, so a strong key still
//               comes up now and then and stays strong.
//
// Answer times that are not positive numbers are left out; ages that are not numbers count as
// the key's newest.

#include <optional>
#include <span>
#include <vector>

#include "practice/key_history.h"
#include "practice/keyboard_model.h"
#include "practice/per_key.h"

namespace yubimaru {

// The weight of each list of presses (each newest first) by the rule above before the last two
// steps: none for a list without presses, and no floor. The learner's miss share and median
// time are those of all the lists.
std::vector<std::optional<double>> measuredWeights(std::span<const std::vector<PastPress>> pressLists);

// The weight of each list of presses (each newest first, one list per key or kana), in their
// order, by the rule above: the learner's miss share and median time are those of all the
// lists. All positive.
std::vector<double> weaknessWeights(std::span<const std::vector<PastPress>> pressLists);

// Each key's weight.
using KeyWeights = PerKey<double>;

// The weights for a 苦手克服 run from the presses in `history`; all positive.
KeyWeights weakKeyWeights(const KeyHistory& history);

}  // namespace yubimaru
