#include "platform/folder_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QObject>
#include <QSocketNotifier>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/after_first_paint.h"

namespace yubimaru {
namespace {

constexpr std::string_view showRequest = "show\n";
// How long the holder waits for the request of a start that has connected; it comes at once.
constexpr int requestMilliseconds = 200;
constexpr auto retryPause = std::chrono::milliseconds(20);
constexpr auto latestListen = std::chrono::seconds(1);

std::string systemReason(int error) { return "（" + std::generic_category().message(error) + "）"; }

// The folder's identity as a file name: device and inode, in hexadecimal.
std::string identityName(const struct stat& folder) {
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    return name;
}

// Whether the other end of a connected local socket runs as this user.
bool peerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Whether the connected socket brings the request to show, within requestMilliseconds.
bool readsShowRequest(int socket) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, requestMilliseconds) != 1) return false;
    char request[16];
    const ssize_t got = ::recv(socket, request, sizeof request, MSG_DONTWAIT);
    return got == static_cast<ssize_t>(showRequest.size()) &&
           std::string_view(request, showRequest.size()) == showRequest;
}

// The address of the socket called name in the run folder. A path too long for an address goes
// through the open folder's descriptor instead.
sockaddr_un socketAddress(const PrivateRunFolder& folder, const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = folder.path + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder.folder.get()) + "/" + name;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

}  // namespace

FolderOwner::FolderOwner(std::filesystem::path folder, RunFolderPlaces places, std::chrono::milliseconds handOverTime)
    : folder_(std::move(folder)), places_(std::move(places)), handOverTime_(handOverTime) {}

FolderOwner::~FolderOwner() {
    // The socket goes while the lock is still held, so no later start finds it without a listener.
    notifier_.reset();
    if (listener_.valid()) ::unlinkat(runFolder_.folder.get(), (name_ + ".socket").c_str(), 0);
}

FolderOwner::Outcome FolderOwner::take() {
    struct stat folder {};
    if (::stat(folder_.c_str(), &folder) != 0) {
        const int error = errno;
        return unavailable("「" + folder_.string() + "」を調べられません" + systemReason(error));
    }
    auto run = openPrivateRunFolder(places_);
    if (auto* problem = std::get_if<std::string>(&run)) return unavailable(*problem);
    runFolder_ = std::get<PrivateRunFolder>(std::move(run));
    name_ = identityName(folder);

    const std::string lockName = name_ + ".lock";
    lock_.reset(::openat(runFolder_.folder.get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock_.valid()) {
        const int error = errno;
        return unavailable("「" + runFolder_.path + "/" + lockName + "」を作れません" + systemReason(error));
    }
    switch (lockNow()) {
    case Lock::Taken: return Outcome::Owned;
    case Lock::Held: return handOver();
    case Lock::Failed: break;
    }
    const int error = errno;
    return unavailable("「" + runFolder_.path + "/" + lockName + "」をロックできません" + systemReason(error));
}

FolderOwner::Lock FolderOwner::lockNow() {
    int result = 0;
    do {
        result = ::flock(lock_.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return Lock::Taken;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::Failed;
}

// Asks the holder to come to the front, again and again while it is still starting; takes the
// folder after all when the holder ends meanwhile.
FolderOwner::Outcome FolderOwner::handOver() {
    const auto deadline = std::chrono::steady_clock::now() + handOverTime_;
    for (;;) {
        const Delivery delivery = askToShow();
        if (delivery == Delivery::Delivered) break;
        if (delivery == Delivery::Stranger) {
            std::fputs("yubimaru: the program's socket here belongs to another user; it is not asked\n", stderr);
        }
        const Lock lock = lockNow();
        if (lock == Lock::Taken) return Outcome::Owned;
        if (delivery == Delivery::Stranger || lock == Lock::Failed || std::chrono::steady_clock::now() >= deadline) {
            message_ = "このフォルダーでは、ゆびまるがもう動いています。そちらのウィンドウをお使いください。";
            lock_.reset();
            return Outcome::Unreachable;
        }
        std::this_thread::sleep_for(retryPause);
    }
    lock_.reset();
    return Outcome::HandedOver;
}

FolderOwner::Delivery FolderOwner::askToShow() const {
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = socketAddress(runFolder_, name_ + ".socket");
    if (!socket.valid() || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Delivery::Absent;
    }
    if (!peerIsThisUser(socket.get())) return Delivery::Stranger;
    const ssize_t sent = ::send(socket.get(), showRequest.data(), showRequest.size(), MSG_NOSIGNAL);
    return sent == static_cast<ssize_t>(showRequest.size()) ? Delivery::Delivered : Delivery::Absent;
}

void FolderOwner::listenAfterFirstPaint(QWindow& window, std::function<void()> show) {
    paintWatch_ = std::make_unique<AfterFirstPaint>(
        window, [this, show = std::move(show)]() mutable { listen(std::move(show)); }, latestListen);
}

bool FolderOwner::listen(std::function<void()> show) {
    if (!lock_.valid() || listener_.valid()) return false;
    const std::string socketName = name_ + ".socket";
    // A socket left by a holder that was killed: the lock says no running program listens on it.
    ::unlinkat(runFolder_.folder.get(), socketName.c_str(), 0);
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = socketAddress(runFolder_, socketName);
    if (!listener.valid() || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 8) != 0) {
        std::fprintf(stderr, "yubimaru: a later start here cannot reach this program: %s\n", std::strerror(errno));
        return false;
    }
    listener_ = std::move(listener);
    show_ = std::move(show);
    notifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { acceptLaterStarts(); });
    return true;
}

// Takes every waiting start; shows once if any of this user asked.
void FolderOwner::acceptLaterStarts() {
    bool asked = false;
    for (;;) {
        const FileDescriptor start(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!start.valid()) break;
        if (peerIsThisUser(start.get()) && readsShowRequest(start.get())) asked = true;
    }
    if (asked && show_) show_();
}

FolderOwner::Outcome FolderOwner::unavailable(const std::string& problem) {
    message_ = "このフォルダーを一つのゆびまるだけで使うためのロックを用意できません。" + problem +
               "。\n記録が上書きされないよう、ゆびまるを終了します。";
    lock_.reset();
    return Outcome::Unavailable;
}

}  // namespace yubimaru
