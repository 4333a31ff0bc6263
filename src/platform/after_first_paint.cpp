#include "platform/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace yubimaru {

AfterFirstPaint::AfterFirstPaint(QWindow& window, std::function<void()> then, std::chrono::milliseconds latest)
    : then_(std::move(then)) {
    QTimer::singleShot(latest, this, [this] { fire(); });
    // Some platforms expose a window while it is being shown.
    if (window.isExposed()) {
        QTimer::singleShot(0, this, [this] { fire(); });
    } else {
        window.installEventFilter(this);
    }
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { fire(); });
    }
    return false;
}

void AfterFirstPaint::fire() {
    if (then_) std::exchange(then_, nullptr)();
}

}  // namespace yubimaru
