#include "platform/display_loss.h"

#include <QString>
#include <cstdio>
#include <utility>

namespace yubimaru {
namespace {

// Qt's message handler is a plain function: it reaches the one hook through this.
DisplayLoss* activeHook = nullptr;

// Both of Qt's X11 paths to exit(1) say this first: the event loop finding the connection
// broken ("The X11 connection broke: %s (code %d)") and the Xlib I/O error handler ("The X11
// connection broke (error %d). Did the X11 server die?"). Checked against Qt 6.4.2, the Qt of
// Debian 12; x11_records_survive_test cuts a real connection and ends a real server, and fails
// when the Qt the program is built with no longer says this.
const QString brokenConnection = QStringLiteral("The X11 connection broke");

}  // namespace

// A message before activeHook is set goes out as Qt's default handler would write it.
DisplayLoss::DisplayLoss(std::function<void()> beforeExit)
    : beforeExit_(std::move(beforeExit)), previous_(qInstallMessageHandler(&DisplayLoss::handleMessage)) {
    activeHook = this;
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previous_);
    activeHook = nullptr;
}

void DisplayLoss::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    DisplayLoss* hook = activeHook;
    if (hook && type == QtWarningMsg && !hook->called_ && message.startsWith(brokenConnection)) {
        hook->called_ = true;
        hook->beforeExit_();
    }
    if (hook && hook->previous_) {
        hook->previous_(type, context, message);
    } else {
        // Qt's own output, as its default handler writes it.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace yubimaru
