#include "ui/frame_repaint.h"

#include <QEvent>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace yubimaru {
namespace {

// Watches a native window's frame margins, looked at whenever the window is exposed or its
// state changes, which is when a new frame arrives.
class FrameWatch : public QObject {
public:
    FrameWatch(QWindow* native, QWidget* window)
        : QObject(native), native_(native), window_(window), margins_(native->frameMargins()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool mayBringFrame = event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange;
        if (watched == native_ && mayBringFrame && native_->frameMargins() != margins_) {
            margins_ = native_->frameMargins();
            repaintAll();
        }
        return false;
    }

private:
    // Every widget on its own: an update of the window alone repaints it around the children
    // that fill their own background, and those are the ones left unpainted.
    void repaintAll() {
        window_->update();
        for (QWidget* child : window_->findChildren<QWidget*>()) child->update();
    }

    QWindow* native_;
    QWidget* window_;
    QMargins margins_;
};

}  // namespace

void repaintOnFrameChange(QWidget* window) {
    QWindow* native = window->windowHandle();
    if (!native || native->findChild<FrameWatch*>(QString(), Qt::FindDirectChildrenOnly)) return;
    native->installEventFilter(new FrameWatch(native, window));
}

}  // namespace yubimaru
