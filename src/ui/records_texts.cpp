#include "ui/records_texts.h"

#include <cmath>
#include <cstdio>

#include "common/number_format.h"
#include "practice/keyboard_model.h"
#include "practice/run_figures.h"

namespace yubimaru {

float hitRatio(std::int64_t hits, std::int64_t presses) {
    return static_cast<float>(static_cast<double>(hits) / static_cast<double>(presses));
}

std::string ratioText(std::int64_t hits, std::int64_t presses) {
    if (presses < 1) return "---";
    return formatNumber(hitRatio(hits, presses), "###0.00");
}

std::string secondsText(double seconds) { return formatNumber(seconds, "####0.00"); }

std::string durationText(double seconds) {
    if (seconds < 59.95) return formatNumber(seconds, "####0.0") + "秒";
    const auto whole = static_cast<std::int64_t>(std::llround(seconds));
    char text[48];
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld分%02lld秒", static_cast<long long>(whole / 60),
                      static_cast<long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld時間%02lld分", static_cast<long long>(whole / 3600),
                      static_cast<long long>(whole % 3600 / 60));
    }
    return text;
}

std::string dateText(const LocalTime& t) { return localTimeText(t, "YYYY-MM-DD"); }

std::string shortDateText(const LocalTime& t) { return localTimeText(t, "M/D"); }

std::string dateTimeText(const LocalTime& t) { return localTimeText(t, "YYYY-MM-DD hh:mm"); }

std::string pressedKeyText(const MistakePair& pair) {
    if (isDrillKey(pair.pressed)) return charOfKey(pair.pressed);
    const std::string& typed = pair.typed;
    if (typed.empty()) return "(不明)";
    if (typed == " ") return "スペース";
    if (typed == "\t") return "Tab";
    if (typed == "\r" || typed == "\n" || typed == "\r\n") return "Enter";
    if (typed == "\x1b") return "Esc";
    if (typed == "\b") return "BackSpace";
    if (typed == "\x7f") return "Delete";
    if (typed == "\u3000") return "全角スペース";
    // Any other control character by its code, so an invisible text never makes an empty cell.
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 0x20) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(typed[0]));
        return text;
    }
    return typed;
}

std::string percentText(std::int64_t part, std::int64_t whole) {
    if (whole < 1) return "---";
    return formatNumber(100.0 * static_cast<double>(part) / static_cast<double>(whole), "##0.0") + "%";
}

TextFigureTexts textFigureTexts(const std::vector<RunSummary>& runs) {
    std::int64_t presses = 0;
    std::int64_t hits = 0;
    std::int64_t measuredHits = 0;
    std::int64_t characters = 0;
    double seconds = 0;
    for (const RunSummary& run : runs) {
        presses += run.presses;
        hits += run.hits;
        if (!run.characters || !run.seconds) continue;
        measuredHits += run.hits;
        characters += *run.characters;
        seconds += *run.seconds;
    }
    TextFigureTexts texts{std::to_string(presses), std::to_string(presses - hits), percentText(hits, presses), "---",
                          "---"};
    if (seconds > 0) {
        texts.hitsPerSecond = formatNumber(static_cast<double>(measuredHits) / seconds, "####0.00");
        texts.charactersPerMinute = formatNumber(static_cast<double>(characters) * 60.0 / seconds, "####0.0");
    }
    return texts;
}

std::vector<ExamRow> examRows(const std::vector<RunSummary>& runs) {
    std::vector<ExamRow> rows;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::optional<RunFigures> figures = figuresOf(*run);
        if (run->mode != PracticeMode::Exam || !figures) continue;
        const ExamResult result{run->examMinutes, run->finished, *figures};
        const std::optional<ExamGrade> grade = gradeOf(result);
        rows.push_back({dateTimeText(localTimeOf(run->startedMs, run->utcOffsetMinutes)),
                        std::to_string(run->examMinutes) + "分", std::to_string(netCharacters(*figures)),
                        formatNumber(charactersPerMinute(*figures), "####0.0"),
                        !run->finished ? std::string("中断")
                        : grade        ? std::string(grade->name)
                                       : std::string("—")});
    }
    return rows;
}

}  // namespace yubimaru
