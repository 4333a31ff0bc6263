#include "app/run_log_fan.h"

#include <utility>

namespace yubimaru {

RunLogFan::RunLogFan(RunLog& history, std::function<void(double seconds)> rankTime, RunLog* results)
    : history_(history), results_(results), rankTime_(std::move(rankTime)) {}

void RunLogFan::runBegan(const RunOpening& opening) {
    history_.runBegan(opening);
    if (results_) results_->runBegan(opening);
}

void RunLogFan::pressJudged(const JudgedPress& press) {
    history_.pressJudged(press);
    if (results_) results_->pressJudged(press);
}

void RunLogFan::runEnded(const RunClosing& closing) {
    history_.runEnded(closing);
    if (results_) results_->runEnded(closing);
    if (closing.finished && isRanked(closing.mode, closing.kind)) rankTime_(closing.time);
}

}  // namespace yubimaru
