#include "ui/heat_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/number_format.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

// A figure printed with two decimals, and the same figure rounded the same way in hundredths
// (0.92 -> 92), so colour and print never disagree.
template <typename Number>
KeyFigureCell cellOf(Number value) {
    KeyFigureCell cell;
    cell.text = formatNumber(value, "###0.00");
    const std::optional<std::int64_t> units = roundedUnits(value, 2);
    if (units && *units >= std::numeric_limits<int>::min() && *units <= std::numeric_limits<int>::max()) {
        cell.hundredths = static_cast<int>(*units);
    }
    return cell;
}

bool higherIsBetter(KeyFigure figure) { return figure == KeyFigure::Accuracy; }

}  // namespace

PerKey<KeyFigureCell> keyFigureCells(const HistoryOverview& overview, const KeyWeights& weakness, KeyFigure figure) {
    PerKey<KeyFigureCell> cells;
    const double heaviest = *std::max_element(weakness.begin(), weakness.end());
    for (const KeyIndex k : drillKeys) {
        const KeyFigures& key = overview.keys[k];
        switch (figure) {
        case KeyFigure::Accuracy:
            if (key.presses > 0) cells[k] = cellOf(hitRatio(key.hits, key.presses));
            break;
        case KeyFigure::AverageTime:
            if (key.timedHits > 0) cells[k] = cellOf(key.timedHitSeconds / key.timedHits);
            break;
        case KeyFigure::Weakness:
            if (heaviest > 0 && std::isfinite(heaviest) && weakness[k] >= 0) cells[k] = cellOf(weakness[k] / heaviest);
            break;
        }
    }
    return cells;
}

std::optional<int> HeatScale::stepOf(std::optional<int> hundredths) const {
    if (!hundredths) return std::nullopt;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        if (*hundredths >= steps[i].low && *hundredths <= steps[i].high) return i;
    }
    return std::nullopt;
}

Color HeatScale::colorOf(int step) const {
    const int count = static_cast<int>(steps.size());
    if (count <= 1) return viridis.back();
    // Step 0 takes the light end, the last step the dark end, the rest spread between.
    const int index = static_cast<int>(
        std::lround(static_cast<double>(count - 1 - step) * (heatStepCount - 1) / static_cast<double>(count - 1)));
    return viridis[std::clamp(index, 0, heatStepCount - 1)];
}

Color HeatScale::textColorOf(int step) const {
    const Color fill = colorOf(step);
    const auto dark = std::find(viridis.begin(), viridis.begin() + heatStepCount / 2, fill);
    return dark != viridis.begin() + heatStepCount / 2 ? 0xFFFFFF : 0x000000;
}

HeatScale heatScale(const PerKey<KeyFigureCell>& cells, KeyFigure figure) {
    std::optional<int> low;
    std::optional<int> high;
    for (const KeyFigureCell& cell : cells) {
        if (!cell.hundredths) continue;
        low = std::min(low.value_or(*cell.hundredths), *cell.hundredths);
        high = std::max(high.value_or(*cell.hundredths), *cell.hundredths);
    }
    HeatScale scale;
    if (!low) return scale;
    const int span = *high - *low + 1;
    const int count = std::min(span, heatStepCount);
    for (int j = 0; j < count; ++j) {
        scale.steps.push_back({*low + j * span / count, *low + (j + 1) * span / count - 1});
    }
    // Built from the lowest figure up; the best step comes first.
    if (higherIsBetter(figure)) std::reverse(scale.steps.begin(), scale.steps.end());
    return scale;
}

std::string stepRangeText(const HeatStep& step) {
    const auto text = [](int hundredths) { return formatNumber(hundredths / 100.0, "###0.00"); };
    if (step.low == step.high) return text(step.low);
    return text(step.low) + "–" + text(step.high);
}

}  // namespace yubimaru
