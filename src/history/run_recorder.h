#pragma once
// Collects one run from the events of its log (runBegan, pressJudged, runEnded) into a
// RecordedRun for the history. The wall-clock time of the start is handed in by the caller,
// who reads the system clock; the press moments come from the engine's clock readings.
//
// A press or an end without a begun run is ignored. A run that asked no question gives
// nothing: it leaves no trace in the history.

#include <cstdint>
#include <optional>

#include "history/recorded_run.h"
#include "practice/run_log.h"

namespace yubimaru {

class RunRecorder {
public:
    // A run began at Unix time `startedMs` (ms), local offset `utcOffsetMinutes`. A run
    // still open is dropped.
    void begin(const RunOpening& opening, std::int64_t startedMs, int utcOffsetMinutes);
    void add(const JudgedPress& press);
    // The whole run, or nothing when no run was open or it asked no question.
    std::optional<RecordedRun> end(const RunClosing& closing);

    bool inRun() const { return run_.has_value(); }

private:
    std::optional<RecordedRun> run_;
};

}  // namespace yubimaru
