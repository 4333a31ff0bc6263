#pragma once
// The main window's commands handed to the run engine that shows itself in that window.

#include "practice/practice_run.h"
#include "ui/main_window.h"

namespace yubimaru {

// Start, End during a run, key presses, the mode options and the clock refresh of `window`
// go to `run`; both must outlive the connection (it ends with the window).
void connectRun(MainWindow& window, PracticeRun& run);

}  // namespace yubimaru
