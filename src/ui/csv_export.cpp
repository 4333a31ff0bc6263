#include "ui/csv_export.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "history/records_source.h"

namespace yubimaru {

QString defaultExportPath(const LocalTime& today) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QString::fromStdString("yubimaru-" + localTimeText(today, "YYYYMMDD") + ".csv"));
}

namespace {

constexpr int progressSteps = 1000;
constexpr int refreshMs = 50;
// A quick export finishes without the dialog flashing up.
constexpr int showAfterMs = 300;

// What the worker and the dialog share; the worker only writes `done` and `exported`, the
// dialog reads `done` and sets `cancelled`.
struct ExportState {
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    Status exported;
};

}  // namespace

void startCsvExport(QWidget* parent, RecordsSource& source, const std::string& path, HistoryPeriod period,
                    std::optional<QuestionKind> kind, std::function<void(const Status&)> ended) {
    auto state = std::make_shared<ExportState>();

    auto* dialog = new QProgressDialog(QStringLiteral("CSVに書き出しています…"), QStringLiteral("キャンセル"), 0,
                                       progressSteps, parent);
    dialog->setObjectName(QStringLiteral("csvExportProgress"));
    dialog->setWindowTitle(QStringLiteral("ゆびまる"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(showAfterMs);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);

    QThread* worker = QThread::create([state, &source, path, period, kind] {
        state->exported = source.exportCsv(path, period, kind, [&state = *state](double fraction) {
            state.done = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * progressSteps);
            return !state.cancelled.load();
        });
    });
    auto* refresh = new QTimer(dialog);
    refresh->setInterval(refreshMs);
    QObject::connect(refresh, &QTimer::timeout, dialog, [dialog, state] { dialog->setValue(state->done.load()); });
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [state, refresh] {
        state->cancelled = true;
        refresh->stop();
    });
    // The dialog goes with its parent: the export is stopped rather than waited out, and the
    // source it reads must outlive it.
    QObject::connect(dialog, &QObject::destroyed, worker, [state, worker] {
        state->cancelled = true;
        worker->wait();
    });
    QObject::connect(worker, &QThread::finished, dialog, [state, dialog, ended = std::move(ended)] {
        dialog->hide();
        dialog->deleteLater();
        ended(state->exported);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);

    dialog->setValue(0);
    worker->start();
    refresh->start();
}

}  // namespace yubimaru
