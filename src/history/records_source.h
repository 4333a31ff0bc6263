#pragma once
// What the records window reads: the history's figures for a period and a kind of run (キー,
// かな, ことば, or every kind when none is given), the weights the weak-key mode draws with now,
// the history's problem if it has one, and the CSV export. The window asks again each time it
// opens or the period or kind changes, so a source answers from the history as it stands at the
// call.
//
// Every call but exportCsv (and the work overview returns) comes from the GUI thread. exportCsv runs on a worker thread
// while the window waits for it and makes no other call on the source meanwhile; it calls `progress` now and then with
// the share done (0..1) and stops, leaving no file, when that returns false.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/failure.h"
#include "history/history_overview.h"
#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "practice/weak_keys.h"

namespace yubimaru {

class RecordsSource {
public:
    virtual ~RecordsSource() = default;

    // The work that gathers the figures of the period's runs of `kind` (or of every kind) from
    // the history as it stands at this call, for a worker thread: it shares nothing with the
    // source, so it may run while the source takes other calls, and may be dropped unrun.
    virtual std::function<HistoryOverview()> overview(HistoryPeriod period, std::optional<QuestionKind> kind) = 0;

    // Each key's weight as the weak-key mode draws it now; heavier is weaker.
    virtual KeyWeights weakness() = 0;

    // Why the history is damaged or not kept (as the learner was told), or nothing.
    virtual std::optional<std::string> problem() = 0;

    // Writes every press of the period's runs of `kind` (or of every kind) to `path`. A stop by
    // `progress` fails with FailureCode::Cancelled. The file at `path` appears whole or is left as
    // it was.
    virtual Status exportCsv(const std::string& path, HistoryPeriod period, std::optional<QuestionKind> kind,
                             const std::function<bool(double fraction)>& progress) = 0;
};

}  // namespace yubimaru
