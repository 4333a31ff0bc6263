#include "practice/run_figures.h"

#include <algorithm>

namespace yubimaru {

int misses(const RunFigures& figures) { return figures.presses - figures.hits; }

double accuracy(const RunFigures& figures) {
    return figures.presses > 0 ? static_cast<double>(figures.hits) / figures.presses : 0;
}

double hitsPerSecond(const RunFigures& figures) { return figures.seconds > 0 ? figures.hits / figures.seconds : 0; }

double charactersPerMinute(const RunFigures& figures) {
    return figures.seconds > 0 ? figures.characters * 60.0 / figures.seconds : 0;
}

int netCharacters(const RunFigures& figures) { return std::max(figures.characters - misses(figures), 0); }

double netCharactersIn10Minutes(const ExamResult& result) {
    if (result.minutes <= 0) return 0;
    return netCharacters(result.figures) * 10.0 / result.minutes;
}

std::optional<ExamGrade> gradeOf(const ExamResult& result) {
    if (!result.ranToEnd) return std::nullopt;
    const double net = netCharactersIn10Minutes(result);
    std::optional<ExamGrade> reached;
    for (const ExamGrade& grade : examGrades) {
        if (net >= grade.charactersIn10Minutes) reached = grade;
    }
    return reached;
}

}  // namespace yubimaru
