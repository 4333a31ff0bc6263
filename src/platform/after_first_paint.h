#pragma once
// Work that the first picture of a window does not need waits until it is on the screen:
// AfterFirstPaint calls its function once from the event loop, at the loop's turn after the
// window's first paint (the window paints while it handles its expose event, after this filter
// has seen it), or after `latest` should the window not be painted by then. Destroying it first
// calls nothing.

#include <QObject>
#include <chrono>
#include <functional>

class QWindow;

namespace yubimaru {

class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWindow& window, std::function<void()> then, std::chrono::milliseconds latest);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    std::function<void()> then_;
};

}  // namespace yubimaru
