#include "history/run_tally.h"

namespace yubimaru {

void tallyRun(const RecordedRun& run, RunTally& tally) {
    const bool timed = keepsTime(run.opening.mode);
    for (const RecordedPress& recorded : run.presses) {
        const JudgedPress& press = recorded.judged;
        ++tally.presses;
        if (press.hit) ++tally.hits;
        if (!press.hit) ++tally.mistakes[{press.asked, press.pressed, press.typed, press.kana}];
        if (!isDrillKey(press.asked)) continue;
        KeyFigures& key = tally.keys[press.asked];
        ++key.presses;
        if (!press.hit) continue;
        ++key.hits;
        if (!timed) continue;
        ++key.timedHits;
        key.timedHitSeconds += press.answerSeconds;
    }
}

}  // namespace yubimaru
