#pragma once
// The CSV export as the learner meets it: the suggested file, and the export itself run off
// the GUI thread behind a progress dialog whose キャンセル stops it, its end told by a callback
// from the event loop. The source writes the file
// and leaves nothing behind when it stops or fails; this only waits, shows and reports.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/failure.h"
#include "common/local_time.h"
#include "history/history_overview.h"

class QWidget;

namespace yubimaru {

class RecordsSource;

// "yubimaru-YYYYMMDD.csv" in the user's documents folder, or in the home folder when there is none.
QString defaultExportPath(const LocalTime& today);

// Starts source.exportCsv on a worker thread and returns at once; `ended` is called on the GUI
// thread with the source's result when the export has ended (after キャンセル, a failure with
// FailureCode::Cancelled). Meanwhile a progress dialog, modal to `parent`, shows the share done
// once the export takes longer than a moment. Should `parent` go first (the program ending), the
// export is stopped and waited for, and `ended` is not called.
void startCsvExport(QWidget* parent, RecordsSource& source, const std::string& path, HistoryPeriod period,
                    std::optional<QuestionKind> kind, std::function<void(const Status&)> ended);

}  // namespace yubimaru
