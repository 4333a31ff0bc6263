#pragma once
// What the result windows need of the runs, taken from the run's log: the last run as its log
// closed it, for the statistics window's figures of a run of text, and the best earlier 検定 of
// the same time, taken as a 検定 begins so its result is measured against earlier ones only.

#include <functional>
#include <optional>

#include "practice/run_log.h"

namespace yubimaru {

class RunResults final : public RunLog {
public:
    // The best 検定 of so many minutes that ran to its end, by 純字数; none before the first.
    using BestExam = std::function<std::optional<RunFigures>(int minutes)>;

    explicit RunResults(BestExam bestExam);

    void runBegan(const RunOpening& opening) override;
    void pressJudged(const JudgedPress& press) override;
    void runEnded(const RunClosing& closing) override;

    // The last run that ended, none before the first.
    const std::optional<RunClosing>& lastRun() const { return lastRun_; }
    // The best of the last 検定's time as it stood when that 検定 began.
    const std::optional<RunFigures>& bestBeforeExam() const { return bestBeforeExam_; }

private:
    BestExam bestExam_;
    std::optional<RunClosing> lastRun_;
    std::optional<RunFigures> bestBeforeExam_;
};

}  // namespace yubimaru
