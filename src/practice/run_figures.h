#pragma once
// The figures a run of text (かな, ことば, 文章) is measured by, as schools and typing exams
// measure: presses, misses, accuracy, hits per second and characters per minute; and the 検定,
// a timed transcription graded on the common scale of characters in ten minutes.

#include <array>
#include <optional>
#include <string_view>

namespace yubimaru {

struct RunFigures {
    int presses = 0;     // every judged press, hit or miss
    int hits = 0;
    // Characters of the written text completed: a かな or ことば run's kana typed in full; a 文章
    // run's written characters whose part's reading is typed in full (、 and 。 included).
    int characters = 0;
    double seconds = 0;  // the run clock at its end (a run that keeps no time measures it too)
    bool operator==(const RunFigures&) const = default;
};

int misses(const RunFigures& figures);
// hits / presses, 0 before the first press.
double accuracy(const RunFigures& figures);
// hits per second of the run clock, 0 for a run of no time.
double hitsPerSecond(const RunFigures& figures);
// characters per minute of the run clock, 0 for a run of no time.
double charactersPerMinute(const RunFigures& figures);

// The times a 検定 may last, in minutes, in the order offered.
inline constexpr std::array<int, 4> examMinutes{1, 3, 5, 10};

struct ExamGrade {
    std::string_view name;      // "6級" … "特段"
    int charactersIn10Minutes;  // the net characters in ten minutes the grade asks
};

// From the lowest grade to the highest.
inline constexpr std::array<ExamGrade, 10> examGrades{{
    {"6級", 50},
    {"5級", 100},
    {"4級", 250},
    {"3級", 350},
    {"準2級", 450},
    {"2級", 600},
    {"準1級", 800},
    {"1級", 1000},
    {"初段", 1500},
    {"特段", 2000},
}};

struct ExamResult {
    int minutes = 0;        // the time chosen
    bool ranToEnd = false;  // false when ended early with 中断: no grade
    RunFigures figures;
};

// 純字数: the characters completed less one for each miss, as in the exams; never below 0.
int netCharacters(const RunFigures& figures);
// The net characters scaled to ten minutes ("10分換算" for a shorter test).
double netCharactersIn10Minutes(const ExamResult& result);
// The highest grade the result reaches; none below 6級 or when the test was ended early.
std::optional<ExamGrade> gradeOf(const ExamResult& result);

}  // namespace yubimaru
