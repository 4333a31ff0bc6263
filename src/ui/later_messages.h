#pragma once
// Messages that arise inside a call of the run engine (a save that failed as a run ended, the
// history's word at a run's start or end). A message box there would run the event loop while
// the engine is still in the middle of its call; so they wait until the call has returned: for
// the event loop's next turn, or for the next message the engine shows itself (a run's end
// message), whichever comes first. They show in the order they were posted.

#include <QObject>
#include <deque>
#include <string>

namespace yubimaru {

class LaterMessages {
public:
    // The turn's call is made on `context`, and dropped with it.
    explicit LaterMessages(QObject& context) : context_(context) {}

    void post(std::string text);
    // Shows the waiting messages now, one box after the other, over the active window.
    void showPending();

private:
    QObject& context_;
    std::deque<std::string> pending_;
    bool showing_ = false;  // a box of these is open: a turn inside it adds no box on top
};

}  // namespace yubimaru
