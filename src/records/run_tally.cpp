#include "records/run_tally.h"

namespace yubimaru {

bool isTimed(PracticeMode mode) { return mode != PracticeMode::Sequential; }

void tallyRun(const RecordedRun& run, RunTally& tally) {
    const bool timed = isTimed(run.opening.mode);
    for (const RecordedPress& recorded : run.presses) {
        const JudgedPress& press = recorded.judged;
        ++tally.presses;
        if (press.hit) ++tally.hits;
        if (!press.hit) ++tally.mistakes[{press.asked, press.pressed, press.typed}];
        if (press.asked < 1 || press.asked > keyCount) continue;
        KeyFigures& key = tally.keys[static_cast<std::size_t>(press.asked - 1)];
        ++key.presses;
        if (!press.hit) continue;
        ++key.hits;
        if (!timed) continue;
        ++key.timedHits;
        key.timedHitSeconds += press.answerSeconds;
    }
}

}  // namespace yubimaru
