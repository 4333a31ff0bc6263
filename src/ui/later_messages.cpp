#include "ui/later_messages.h"

#include <QApplication>
#include <QMetaObject>
#include <utility>

#include "ui/message_box.h"

namespace yubimaru {

void LaterMessages::post(std::string text) {
    pending_.push_back(std::move(text));
    QMetaObject::invokeMethod(
        &context_, [this] { showPending(); }, Qt::QueuedConnection);
}

void LaterMessages::showPending() {
    if (showing_) return;
    showing_ = true;
    while (!pending_.empty()) {
        const std::string text = std::move(pending_.front());
        pending_.pop_front();
        showMessageBox(QApplication::activeWindow(), text);
    }
    showing_ = false;
}

}  // namespace yubimaru
