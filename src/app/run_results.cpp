#include "app/run_results.h"

#include <utility>

namespace yubimaru {

RunResults::RunResults(BestExam bestExam) : bestExam_(std::move(bestExam)) {}

void RunResults::runBegan(const RunOpening& opening) {
    if (opening.mode == PracticeMode::Exam) bestBeforeExam_ = bestExam_(opening.examMinutes);
}

void RunResults::pressJudged(const JudgedPress& press) { static_cast<void>(press); }

void RunResults::runEnded(const RunClosing& closing) { lastRun_ = closing; }

}  // namespace yubimaru
