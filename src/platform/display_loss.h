#pragma once
// The display server going away (it ends, a logout without a session manager, a killed X
// connection). Qt's X11 platform then warns "The X11 connection broke" and calls exit(1) at
// once: no event, no signal and no destructor of the program's objects comes first. This hooks
// that warning, so the program can save its records before the process ends.

#include <QtGlobal>
#include <functional>

namespace yubimaru {

class DisplayLoss {
public:
    // Calls `beforeExit` once, on the thread that noticed the loss, when the warning comes;
    // from then on, until destroyed. The callback must not touch the display (it is gone); the
    // warning still reaches the previous message handler afterwards. One object at a time.
    explicit DisplayLoss(std::function<void()> beforeExit);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::function<void()> beforeExit_;
    bool called_ = false;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace yubimaru
