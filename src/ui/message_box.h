#pragma once
// The program's one message box: titled "ゆびまる", no icon, an OK button (and at most one button
// more, for what the message offers), modal; Ctrl+C copies its text.

#include <string>

class QWidget;

namespace yubimaru {

// Returns when the box is dismissed (or the event loop is told to end). `parent` may be null
// when no window of the program shows.
void showMessageBox(QWidget* parent, const std::string& text);
// The same box with a second button, `action`, beside its OK, which stays the default: returns
// whether `action` was clicked.
bool offerInMessageBox(QWidget* parent, const std::string& text, const std::string& action);

}  // namespace yubimaru
