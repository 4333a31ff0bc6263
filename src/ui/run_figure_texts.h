#pragma once
// The texts the windows print for a run's figures (run_figures.h), plain C++ so they can be
// checked without a window: rates with one decimal and the accuracy as a percentage.

#include <string>

#include "practice/run_figures.h"

namespace yubimaru {

// Characters per minute with one decimal ("15.8").
std::string charactersPerMinuteText(const RunFigures& figures);
// Hits per second with one decimal ("3.2").
std::string hitsPerSecondText(const RunFigures& figures);
// The accuracy as a percentage with one decimal ("97.5%"); "---" before the first press.
std::string accuracyPercentText(const RunFigures& figures);

}  // namespace yubimaru
