#pragma once
// Which question a run asks next, among its kind's questions: in turn in a run that keeps no
// time, otherwise drawn and never the question just asked, evenly in 実践モード and by the
// questions' weights in 苦手克服. Keys, kana and words are all chosen so.

#include <cstddef>
#include <optional>
#include <span>

#include "practice/practice_mode.h"
#include "practice/random_source.h"

namespace yubimaru {

// The index of the next of `count` questions (at least 1) of a run in `mode`: `inTurn` when the
// mode keeps no time; else drawn, never `previous`, in proportion to `weights` (one for each
// question) when the mode draws weighted (weighted_draw.h), else evenly. An even draw uses a
// value of `random` for each try; a single question is asked again without one.
std::size_t chooseQuestion(PracticeMode mode, std::size_t inTurn, std::size_t count, std::span<const double> weights,
                           std::optional<std::size_t> previous, RandomSource& random);

// The index of a list's question asked as a run's `number`-th (1 for the first) after question
// `current` (-1 before the first): in turn the list's order, staying on its last question once
// past it; drawn as chooseQuestion draws, never `current`.
int nextInList(PracticeMode mode, int number, std::size_t count, std::span<const double> weights, int current,
               RandomSource& random);

}  // namespace yubimaru
