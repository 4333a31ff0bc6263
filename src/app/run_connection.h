#pragma once
// The main window's commands handed to the run engine that shows itself in that window.

#include <functional>

#include "practice/practice_run.h"
#include "ui/main_window.h"

namespace yubimaru {

// Start, End during a run, key presses, the kind and mode options and the clock refresh of
// `window` go to `run`; both must outlive the connection (it ends with the window). When given,
// `readyToStart` is asked first at each Start, which does nothing when it says no.
void connectRun(MainWindow& window, PracticeRun& run, std::function<bool()> readyToStart = {});

}  // namespace yubimaru
