#pragma once
// The program's one message box: titled "ゆびまる", no icon, an OK button only, modal; Ctrl+C
// copies its text.

#include <string>

class QWidget;

namespace yubimaru {

// Returns when the box is dismissed (or the event loop is told to end). `parent` may be null
// when no window of the program shows.
void showMessageBox(QWidget* parent, const std::string& text);

}  // namespace yubimaru
