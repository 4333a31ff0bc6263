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
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/after_first_paint.h"

namespace yubimaru {
namespace {

// The folder is held with an exclusive flock on ".yubimaru.lock" inside it: a file of mode 0600,
// opened without following a link and used only when it is this user's own, so every start meets
// at one lock whatever its environment (XDG_RUNTIME_DIR, XDG_CACHE_HOME) and whatever path it
// took to the folder, and no other user can open it to take the lock. The holder writes into it
// the path of the socket it listens on, in this user's private run folder (private_run_folder.h),
// named by the folder's device and inode. Where the folder refuses to make the file (read-only)
// or another user's thing lies at its name, the lock is a file beside the socket instead, as
// before there was one in the folder: starts of one environment still meet there. The folder
// itself is never locked: a lock another user takes on it changes nothing. The kernel drops the
// lock when the process ends, however it ends. Both ends of the socket check that the other is
// this same user, so a later start hands over to nothing else and the holder obeys nobody else.
//
// The holder answers each request to show within the event loop's turn; a later start that
// hears no answer within a second says that the program holds the folder but does not answer,
// with its process id. The request carries the launch's token (launch_token.h), so that the
// running program may come to the front on the desktop's word.
//
// A later start that finds the folder held by a program that is still starting (not listening
// yet) tries again for a few seconds, and takes the folder itself if the holder ends meanwhile:
// two starts a moment apart give one window.

constexpr const char* lockFileName = ".yubimaru.lock";
constexpr std::string_view showWord = "show";
constexpr std::string_view answerLine = "ok";
// How long the holder waits for the request of a start that has connected; it comes at once.
constexpr auto requestTime = std::chrono::milliseconds(200);
// How long a later start waits for the holder's answer before it calls the holder unresponsive.
constexpr auto answerTime = std::chrono::seconds(1);
constexpr std::size_t longestLine = 1024;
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

// The other end of a connected local socket, when it runs as this user.
std::optional<pid_t> peerOfThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        return std::nullopt;
    }
    return peer.pid;
}

// One line from the connected socket, without its line end, within `time`; nothing when the
// line does not come whole in time or is longer than any line of the hand-over.
std::optional<std::string> readLine(int socket, std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
        char part[256];
        const ssize_t got = ::recv(socket, part, sizeof part, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) return std::nullopt;
        line.append(part, static_cast<std::size_t>(got));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            return end + 1 == line.size() ? std::optional(line.substr(0, end)) : std::nullopt;
        }
        if (line.size() > longestLine) return std::nullopt;
    }
}

bool sendAll(int socket, std::string_view text) {
    return ::send(socket, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(text.size());
}

// "show", then " wayland=TOKEN" and " x11=ID" for what the launch brought.
std::string showRequest(const LaunchToken& token) {
    std::string request(showWord);
    if (isUsableToken(token.activation)) request += " wayland=" + token.activation;
    if (isUsableToken(token.startupId)) request += " x11=" + token.startupId;
    return request + "\n";
}

// The launch token a request to show brings; nothing when the line is no request to show.
// Fields it does not know, and tokens that are not usable, are passed over.
std::optional<LaunchToken> parseShowRequest(std::string_view line) {
    if (line.substr(0, showWord.size()) != showWord) return std::nullopt;
    line.remove_prefix(showWord.size());
    LaunchToken token;
    while (!line.empty()) {
        if (line.front() != ' ') return std::nullopt;
        line.remove_prefix(1);
        const std::string_view field = line.substr(0, line.find(' '));
        line.remove_prefix(field.size());
        const auto equals = field.find('=');
        if (equals == std::string_view::npos || !isUsableToken(field.substr(equals + 1))) continue;
        const std::string_view key = field.substr(0, equals);
        const std::string value(field.substr(equals + 1));
        if (key == "wayland") token.activation = value;
        if (key == "x11") token.startupId = value;
    }
    return token;
}

// An address for the socket at path. A path too long for an address goes through an open
// descriptor of its folder, which `folder` keeps open.
sockaddr_un addressOf(const std::string& path, FileDescriptor& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string reachable = path;
    if (reachable.size() >= sizeof address.sun_path) {
        const auto slash = path.rfind('/');
        folder.reset(::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        reachable = "/proc/self/fd/" + std::to_string(folder.get()) + path.substr(slash);
    }
    reachable.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// The address of the socket called name in the run folder, through the checked folder's
// descriptor when the path is too long.
sockaddr_un socketAddress(const PrivateRunFolder& folder, const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = folder.path + "/" + name;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder.folder.get()) + "/" + name;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// The socket path the lock file names: its first line, when that is an absolute path.
std::string namedSocket(int lock) {
    char text[longestLine];
    const ssize_t got = ::pread(lock, text, sizeof text, 0);
    if (got <= 0) return {};
    const std::string_view content(text, static_cast<std::size_t>(got));
    const auto end = content.find('\n');
    if (end == std::string_view::npos) return {};
    const std::string_view path = content.substr(0, end);
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return {};
    return std::string(path);
}

// Whether the open file is a plain file of this user's; one that others may open is closed to them.
bool isOwnPlainFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return false;
    return (status.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0;
}

}  // namespace

FolderOwner::FolderOwner(std::filesystem::path folder, RunFolderPlaces places, std::chrono::milliseconds handOverTime)
    : folder_(std::move(folder)), places_(std::move(places)), handOverTime_(handOverTime) {}

// The socket goes while the lock is still held, so no later start finds it without a listener.
FolderOwner::~FolderOwner() { stopListening(); }

void FolderOwner::stopListening() {
    notifier_.reset();
    if (!listener_.valid()) return;
    ::unlinkat(runFolder_.folder.get(), (name_ + ".socket").c_str(), 0);
    listener_ = FileDescriptor();
}

Expected<FolderOwner::Outcome> FolderOwner::take(const LaunchToken& token) {
    struct stat folder {};
    if (::stat(folder_.c_str(), &folder) != 0) {
        const int error = errno;
        return unavailable("「" + folder_.string() + "」を調べられません" + systemReason(error));
    }
    auto run = openPrivateRunFolder(places_);
    if (!run.ok()) return unavailable(run.failure().words());
    runFolder_ = std::move(run).value();
    name_ = identityName(folder);

    if (!openLock()) {
        const int error = errno;
        return unavailable("「" + lockPath_ + "」を作れません" + systemReason(error));
    }
    switch (lockNow()) {
    case Lock::Taken: publishSocket(); return Outcome::Owned;
    case Lock::Held: return handOver(token);
    case Lock::Failed: break;
    }
    const int error = errno;
    return unavailable("「" + lockPath_ + "」をロックできません" + systemReason(error));
}

// The folder's own lock file, made when missing and opened for reading alone in a folder that
// refuses to make it; else the file beside the socket.
bool FolderOwner::openLock() {
    const std::string inFolder = (folder_ / lockFileName).string();
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    FileDescriptor lock(::open(inFolder.c_str(), O_RDWR | O_CREAT | flags, 0600));
    lockWritable_ = lock.valid();
    if (!lock.valid() && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        lock.reset(::open(inFolder.c_str(), O_RDONLY | flags));
    }
    if (lock.valid() && isOwnPlainFile(lock.get())) {
        lock_ = std::move(lock);
        lockPath_ = inFolder;
        lockInFolder_ = true;
        return true;
    }
    if (lock.valid() || errno == ELOOP) {
        std::fprintf(stderr, "yubimaru: %s is not a file of this user's; the folder is locked beside the socket\n",
                     inFolder.c_str());
    }
    lockWritable_ = false;
    lockPath_ = runFolder_.path + "/" + name_ + ".lock";
    lock_.reset(
        ::openat(runFolder_.folder.get(), (name_ + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    return lock_.valid();
}

// Names the socket in the lock file, for later starts of whatever environment.
void FolderOwner::publishSocket() const {
    if (!lockWritable_) return;
    const std::string line = runFolder_.path + "/" + name_ + ".socket\n";
    if (::ftruncate(lock_.get(), 0) != 0 ||
        ::pwrite(lock_.get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
        std::fprintf(stderr, "yubimaru: %s cannot name this program's socket: %s\n", lockPath_.c_str(),
                     std::strerror(errno));
    }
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
Expected<FolderOwner::Outcome> FolderOwner::handOver(const LaunchToken& token) {
    const auto deadline = std::chrono::steady_clock::now() + handOverTime_;
    for (;;) {
        const Answer answer = askToShow(token);
        if (answer.delivery == Delivery::Delivered) break;
        if (answer.delivery == Delivery::Silent) {
            lock_.reset();
            return Failure("ゆびまるはすでに動いていますが、応答がありません。\nプロセスID：" +
                           std::to_string(answer.holder));
        }
        if (answer.delivery == Delivery::Stranger) {
            std::fputs("yubimaru: the program's socket here belongs to another user; it is not asked\n", stderr);
        }
        const Lock lock = lockNow();
        if (lock == Lock::Taken) {
            publishSocket();
            return Outcome::Owned;
        }
        if (answer.delivery == Delivery::Stranger || lock == Lock::Failed ||
            std::chrono::steady_clock::now() >= deadline) {
            lock_.reset();
            return Failure("このフォルダーでは、ゆびまるがもう動いています。そちらのウィンドウをお使いください。");
        }
        std::this_thread::sleep_for(retryPause);
    }
    lock_.reset();
    return Outcome::HandedOver;
}

// Tries the socket the lock file names, then the one of this environment's run folder (where a
// holder listens whose lock file it could not write).
FolderOwner::Answer FolderOwner::askToShow(const LaunchToken& token) const {
    std::vector<sockaddr_un> addresses;
    FileDescriptor namedFolder;
    if (lockInFolder_) {
        if (const std::string named = namedSocket(lock_.get()); !named.empty()) {
            addresses.push_back(addressOf(named, namedFolder));
        }
    }
    addresses.push_back(socketAddress(runFolder_, name_ + ".socket"));

    Answer answer;
    for (const sockaddr_un& address : addresses) {
        const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!socket.valid() ||
            ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            continue;
        }
        const auto holder = peerOfThisUser(socket.get());
        if (!holder) {
            answer.delivery = Delivery::Stranger;
            continue;
        }
        if (!sendAll(socket.get(), showRequest(token))) continue;
        if (readLine(socket.get(), answerTime) == answerLine) return {Delivery::Delivered, *holder};
        return {Delivery::Silent, *holder};
    }
    return answer;
}

void FolderOwner::listenAfterFirstPaint(QWindow& window, Show show) {
    paintWatch_ = std::make_unique<AfterFirstPaint>(
        window, [this, show = std::move(show)]() mutable { listen(std::move(show)); }, latestListen);
}

bool FolderOwner::listen(Show show) {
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

// Takes every waiting start and answers each of this user's that asks; shows once, with the
// token of the last.
void FolderOwner::acceptLaterStarts() {
    std::optional<LaunchToken> asked;
    for (;;) {
        const FileDescriptor start(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!start.valid()) break;
        if (!peerOfThisUser(start.get())) continue;
        const auto line = readLine(start.get(), requestTime);
        const auto token = line ? parseShowRequest(*line) : std::nullopt;
        if (!token) continue;
        sendAll(start.get(), std::string(answerLine) + "\n");
        asked = token;
    }
    if (asked && show_) show_(*asked);
}

Failure FolderOwner::unavailable(const std::string& problem) {
    lock_.reset();
    return Failure("このフォルダーを一つのゆびまるだけで使うためのロックを用意できません。" + problem +
                   "。\n記録が上書きされないよう、ゆびまるを終了します。");
}

}  // namespace yubimaru
