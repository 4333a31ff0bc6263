#pragma once
// The operating system's requests to stop (SIGTERM at shutdown, SIGHUP when the session or
// terminal goes away, SIGINT from Ctrl+C), turned into a Qt signal on the event thread, so
// the program can save its records before it ends instead of being killed on the spot.

#include <QObject>

class QSocketNotifier;

namespace yubimaru {

class StopSignals : public QObject {
    Q_OBJECT

public:
    // Catches the three signals from now on, until destroyed. One object at a time.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

signals:
    // Emitted from the event loop, never from inside the signal handler.
    void stopRequested(int signalNumber);

private:
    void readSignal();

    int sockets_[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace yubimaru
