#include "platform/stop_signals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace yubimaru {
namespace {

constexpr std::array caughtSignals = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may only do async-signal-safe work, so it writes the signal's number to
// a socket that the event loop watches. The handler can reach nothing but this descriptor.
volatile std::sig_atomic_t handlerSocket = -1;
std::array<struct sigaction, caughtSignals.size()> previousActions{};

extern "C" void writeSignalNumber(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const ssize_t ignored = ::write(handlerSocket, &byte, 1);
    (void)ignored;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) return;
    handlerSocket = sockets_[1];
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) ::sigaction(caughtSignals[i], &action, &previousActions[i]);
}

StopSignals::~StopSignals() {
    if (sockets_[0] < 0) return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) ::sigaction(caughtSignals[i], &previousActions[i], nullptr);
    handlerSocket = -1;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void StopSignals::readSignal() {
    unsigned char byte = 0;
    while (::read(sockets_[0], &byte, 1) == 1) emit stopRequested(byte);
}

}  // namespace yubimaru
