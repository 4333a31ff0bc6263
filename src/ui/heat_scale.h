#pragma once
// What the keyboard heat map prints and how it colours it, plain C++: each key's figure as
// printed (and as a whole number of hundredths, so colour and print never disagree), and a
// scale of up to six steps over the figures shown, best step first, in the colours of the
// colour-blind-safe viridis scale: its light end for the best keys, its dark end for the weakest.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/color.h"
#include "history/history_overview.h"
#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "practice/weak_keys.h"

namespace yubimaru {

enum class KeyFigure {
    Accuracy,     // "正解率": hits ÷ presses; higher is better
    AverageTime,  // "平均時間": seconds per timed hit; lower is better
    Weakness,     // "苦手度": the weak-key weight over the heaviest one; lower is better
};

inline constexpr int heatStepCount = 6;

// viridis from its dark end to its light end.
inline constexpr std::array<Color, heatStepCount> viridis = {0x440154, 0x414487, 0x2A788E,
                                                             0x22A884, 0x7AD151, 0xFDE725};
inline constexpr Color noDataColor = 0xC0C0C0;

struct KeyFigureCell {
    std::string text = "---";       // as printed on the key
    std::optional<int> hundredths;  // the printed value in hundredths; nothing without data
};

PerKey<KeyFigureCell> keyFigureCells(const HistoryOverview& overview, const KeyWeights& weakness, KeyFigure figure);

// A step of the scale: figures from low to high hundredths, both included.
struct HeatStep {
    int low = 0;
    int high = 0;
};

struct HeatScale {
    std::vector<HeatStep> steps;  // best first; empty when no key has a figure
    // The step a figure falls in; nothing for a key without data.
    std::optional<int> stepOf(std::optional<int> hundredths) const;
    // The fill of a step: the light end of viridis for the best step, spread out to the dark
    // end over the steps there are.
    Color colorOf(int step) const;
    // Black text on the light half of the scale, white on the dark half.
    Color textColorOf(int step) const;
};

// Equal steps of whole hundredths from the lowest figure shown to the highest.
HeatScale heatScale(const PerKey<KeyFigureCell>& cells, KeyFigure figure);

// A step's range as the legend prints it: "0.90–0.93", or "0.92" when it holds one value.
std::string stepRangeText(const HeatStep& step);

}  // namespace yubimaru
