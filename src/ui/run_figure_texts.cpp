#include "ui/run_figure_texts.h"

#include "common/number_format.h"

namespace yubimaru {

std::string charactersPerMinuteText(const RunFigures& figures) {
    return formatNumber(charactersPerMinute(figures), "####0.0");
}

std::string hitsPerSecondText(const RunFigures& figures) { return formatNumber(hitsPerSecond(figures), "####0.0"); }

std::string accuracyPercentText(const RunFigures& figures) {
    if (figures.presses < 1) return "---";
    return formatNumber(accuracy(figures) * 100, "##0.0") + "%";
}

}  // namespace yubimaru
