#include "app/run_connection.h"

#include <utility>

namespace yubimaru {

void connectRun(MainWindow& window, PracticeRun& run, std::function<bool()> readyToStart) {
    QObject::connect(&window, &MainWindow::startRequested, &window,
                     [&run, ready = std::move(readyToStart)](const std::string& countText) {
                         if (!ready || ready()) run.start(countText);
                     });
    QObject::connect(&window, &MainWindow::keyPressed, &window, [&run](const Keystroke& key) { run.keystroke(key); });
    QObject::connect(&window, &MainWindow::abortRequested, &window, [&run] { run.abort(); });
    QObject::connect(&window, &MainWindow::modeChosen, &window, [&run](PracticeMode mode) { run.setMode(mode); });
    QObject::connect(&window, &MainWindow::kindChosen, &window, [&run](QuestionKind kind) { run.setKind(kind); });
    QObject::connect(&window, &MainWindow::examChosen, &window, [&run](int minutes) { run.setExamMinutes(minutes); });
    QObject::connect(&window, &MainWindow::clocksDue, &window, [&run] { run.refreshClocks(); });
}

}  // namespace yubimaru
