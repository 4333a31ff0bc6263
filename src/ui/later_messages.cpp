#include "ui/later_messages.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "ui/message_box.h"

namespace yubimaru {

void LaterMessages::post(std::string text) {
    pending_.push_back(std::move(text));
    QMetaObject::invokeMethod(
        &context_, [this] { showPending(); }, Qt::QueuedConnection);
}

void LaterMessages::showPending() {
    if (showing_ || pending_.empty()) return;
    showing_ = true;
    QPointer<QWidget> active = QApplication::activeWindow();
    while (!pending_.empty()) {
        const std::string text = std::move(pending_.front());
        pending_.pop_front();
        showMessageBox(active, text);
    }
    showing_ = false;
    // A run may be going on: without a window manager to hand the keyboard back, the window
    // would not get it again, and no key would reach the run.
    if (active && active->isVisible()) active->activateWindow();
}

}  // namespace yubimaru
