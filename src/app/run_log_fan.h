#pragma once
// The run's log handed on to its two keepers and the result windows: every event to the
// history and then to the results, and the time of a finished ranked run (isRanked: a 実践 run
// of keys) to the ranking.

#include <functional>

#include "practice/run_log.h"

namespace yubimaru {

class RunLogFan final : public RunLog {
public:
    // `history` and `results` (if any) must outlive the fan; `rankTime` hears a finished ranked
    // run's time, after the history and the results have the run.
    RunLogFan(RunLog& history, std::function<void(double seconds)> rankTime, RunLog* results = nullptr);

    void runBegan(const RunOpening& opening) override;
    void pressJudged(const JudgedPress& press) override;
    void runEnded(const RunClosing& closing) override;

private:
    RunLog& history_;
    RunLog* results_;
    std::function<void(double seconds)> rankTime_;
};

}  // namespace yubimaru
