#include "ui/csv_export.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "records/records_source.h"

namespace yubimaru {

QString defaultExportPath(const QDate& today) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("yubimaru-%1.csv").arg(today.toString(QStringLiteral("yyyyMMdd"))));
}

namespace {

constexpr int progressSteps = 1000;
constexpr int refreshMs = 50;
// A quick export finishes without the dialog flashing up.
constexpr int showAfterMs = 300;

}  // namespace

ExportResult runCsvExport(QWidget* parent, RecordsSource& source, const std::string& path, HistoryPeriod period) {
    // The worker only writes these two; the dialog reads one and sets the other.
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    std::optional<std::string> failure;

    QProgressDialog dialog(QStringLiteral("CSVに書き出しています…"), QStringLiteral("キャンセル"), 0, progressSteps,
                           parent);
    dialog.setObjectName(QStringLiteral("csvExportProgress"));
    dialog.setWindowTitle(QStringLiteral("ゆびまる"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(showAfterMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);

    std::unique_ptr<QThread> worker(QThread::create([&] {
        failure = source.exportCsv(path, period, [&](double fraction) {
            done = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * progressSteps);
            return !cancelled.load();
        });
    }));

    QEventLoop loop;
    QTimer refresh;
    refresh.setInterval(refreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] { dialog.setValue(done.load()); });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancelled = true;
        refresh.stop();
    });
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);

    dialog.setValue(0);
    worker->start();
    refresh.start();
    loop.exec();
    // The loop also ends when the program quits: the export is stopped rather than waited out.
    if (!worker->isFinished()) cancelled = true;
    worker->wait();
    refresh.stop();
    dialog.hide();

    if (!failure) return {ExportOutcome::Written, {}};
    if (cancelled) return {ExportOutcome::Cancelled, {}};
    return {ExportOutcome::Failed, *failure};
}

}  // namespace yubimaru
