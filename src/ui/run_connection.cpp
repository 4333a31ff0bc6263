#include "ui/run_connection.h"

namespace yubimaru {

void connectRun(MainWindow& window, PracticeRun& run) {
    QObject::connect(&window, &MainWindow::startRequested, &window,
                     [&run](const std::string& countText) { run.start(countText); });
    QObject::connect(&window, &MainWindow::keyPressed, &window, [&run](const Keystroke& key) { run.keystroke(key); });
    QObject::connect(&window, &MainWindow::abortRequested, &window, [&run] { run.abort(); });
    QObject::connect(&window, &MainWindow::modeChosen, &window, [&run](PracticeMode mode) { run.setMode(mode); });
    QObject::connect(&window, &MainWindow::clocksDue, &window, [&run] { run.refreshClocks(); });
}

}  // namespace yubimaru
