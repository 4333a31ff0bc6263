#include "history/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace yubimaru {

void RunRecorder::begin(const RunOpening& opening, std::int64_t startedMs, int utcOffsetMinutes) {
    run_ = RecordedRun{opening, startedMs, utcOffsetMinutes, {}, {}};
}

void RunRecorder::add(const JudgedPress& press) {
    if (!run_) return;
    const double since = std::max(0.0, press.at - run_->opening.at);
    run_->presses.push_back({press, std::llround(since * 1000)});
}

std::optional<RecordedRun> RunRecorder::end(const RunClosing& closing) {
    std::optional<RecordedRun> run = std::exchange(run_, std::nullopt);
    if (!run || (closing.asked == 0 && run->presses.empty())) return std::nullopt;
    run->closing = closing;
    return run;
}

}  // namespace yubimaru
