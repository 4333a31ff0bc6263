#include "platform/posix_file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace yubimaru {
namespace {

std::string systemReason(int error) { return std::generic_category().message(error); }

Failure failure(const std::string& step, const std::string& reason) { return Failure(step + "（" + reason + "）"); }
Failure failure(const std::string& step, int error = errno) { return failure(step, systemReason(error)); }

constexpr std::string_view temporaryMark = ".tmp-";

// Closes the descriptor when the scope ends, unless it was closed (and checked) before.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A file of our own beside `target`; O_EXCL so two programs ending at once never share one.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& created) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += std::string(temporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            created = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

std::filesystem::path followSymlink(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error)) return file;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

// Makes the rename itself durable; the new content is complete either way, so a failure
// here is not reported.
void syncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id in a temporary's name "<file>.tmp-<pid>-<n>", or 0 when the name is not one.
pid_t temporaryOwner(std::string_view name, std::string_view fileName) {
    if (name.substr(0, fileName.size()) != fileName) return 0;
    name.remove_prefix(fileName.size());
    if (name.substr(0, temporaryMark.size()) != temporaryMark) return 0;
    name.remove_prefix(temporaryMark.size());
    pid_t pid = 0;
    const auto [pidEnd, pidError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (pidError != std::errc() || pid <= 0 || pidEnd == name.data() + name.size() || *pidEnd != '-') return 0;
    const char* numberStart = pidEnd + 1;
    unsigned attempt = 0;
    const auto [end, error] = std::from_chars(numberStart, name.data() + name.size(), attempt);
    if (error != std::errc() || end != name.data() + name.size()) return 0;
    return pid;
}

// A process that has ended can no longer be writing its temporary. The program's own pid
// counts as ended too: a file named after it is older than this process (the pid was reused).
bool hasEnded(pid_t pid) { return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH); }

FileStamp stampOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

enum class Placing { Replace, New };

// Puts the written file at `target`: over what is there, or only where nothing is.
bool place(const std::filesystem::path& temporary, const std::filesystem::path& target, Placing placing) {
    if (placing == Placing::Replace) return ::rename(temporary.c_str(), target.c_str()) == 0;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename (NFS): a hard link fails the same way on a taken name.
    if (::link(temporary.c_str(), target.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
}

// Writes `bytes` beside `target`, flushes them to the disk and puts them in place; on failure
// nothing is left behind and what was at `target` stays.
Expected<FileStamp> writeWhole(const std::filesystem::path& target, std::string_view bytes, Placing placing) {
    std::filesystem::path temporary;
    Descriptor fd(createTemporaryBeside(target, temporary));
    if (fd.get() < 0) return failure("一時ファイルを作れません");

    auto abandon = [&](const std::string& step) {
        Failure result = failure(step);
        ::unlink(temporary.c_str());
        return result;
    };
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd.get(), old.st_mode & 07777);
    if (!writeAll(fd.get(), bytes)) return abandon("書き込めません");
    if (::fsync(fd.get()) != 0) return abandon("ディスクへ書き出せません");
    // The rename keeps the inode, the size and the modification time: this is the new version's stamp.
    struct stat written {};
    if (::fstat(fd.get(), &written) != 0) return abandon("書き込めません");
    if (!fd.close()) return abandon("書き込めません");
    if (!place(temporary, target, placing))
        return abandon(placing == Placing::Replace ? "置き換えられません" : "作れません");
    syncFolder(target);
    return stampOf(written);
}

// A name of 26 characters that no one can guess: 64 random bits.
std::string unguessableName() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        bits = static_cast<std::uint64_t>(::getpid()) ^ static_cast<std::uint64_t>(::time(nullptr)) << 20;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return std::string(".yubimaru-") + digits;
}

class PosixFileBeingWritten final : public FileBeingWritten {
public:
    PosixFileBeingWritten(int fd, std::filesystem::path file, std::filesystem::path target)
        : fd_(fd), file_(std::move(file)), target_(std::move(target)) {}
    ~PosixFileBeingWritten() override {
        if (!placed_) ::unlink(file_.c_str());
    }

    Status append(std::string_view bytes) override {
        if (!writeAll(fd_.get(), bytes)) return Failure(systemReason(errno));
        return {};
    }
    Status putInPlace() override {
        if (!fd_.close() || ::rename(file_.c_str(), target_.c_str()) != 0) return Failure(systemReason(errno));
        placed_ = true;
        return {};
    }

private:
    Descriptor fd_;
    std::filesystem::path file_;
    std::filesystem::path target_;
    bool placed_ = false;
};

}  // namespace

Expected<FileContent> PosixFileAccess::readSmallFile(const std::filesystem::path& file, std::size_t maxBytes) const {
    // O_NONBLOCK so a named pipe in the file's place cannot hang the start-up.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return failure("開けません");
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return failure("読み込めません");
    if (S_ISDIR(status.st_mode)) return failure("読み込めません", EISDIR);
    if (!S_ISREG(status.st_mode)) return failure("読み込めません", "通常のファイルではありません");
    // A huge file in its place is refused before a byte of it is read.
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) return failure("読み込めません", EFBIG);

    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure("読み込めません");
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > maxBytes) return failure("読み込めません", EFBIG);
    }
    // Taken again after the reading, so a write that raced it shows as a newer version.
    if (::fstat(fd.get(), &status) != 0) return failure("読み込めません");
    return FileContent{std::move(content), stampOf(status)};
}

Expected<FileStamp> PosixFileAccess::replaceFileContents(const std::filesystem::path& file,
                                                         std::string_view bytes) const {
    return writeWhole(followSymlink(file), bytes, Placing::Replace);
}

// The rename puts the new file in the link's place should one come after the look: it never
// writes where a link points.
Expected<FileStamp> PosixFileAccess::replaceUnlessLink(const std::filesystem::path& file,
                                                       std::string_view bytes) const {
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return failure("ほかのファイルへのリンクです", "リンクの先は書き換えません");
    }
    return writeWhole(file, bytes, Placing::Replace);
}

Expected<FileStamp> PosixFileAccess::createFile(const std::filesystem::path& file, std::string_view bytes) const {
    return writeWhole(file, bytes, Placing::New);
}

Expected<std::unique_ptr<FileBeingWritten>> PosixFileAccess::writeBeside(const std::filesystem::path& target) const {
    // Made with the replaced file's bits, so it is never more open than that while written.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? old.st_mode & 0777 : 0666;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::filesystem::path file = folder / unguessableName();
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Failure(systemReason(errno));
        // The umask may have taken bits the replaced file had.
        if (replacing) ::fchmod(fd, mode);
        return std::make_unique<PosixFileBeingWritten>(fd, std::move(file), target);
    }
    return Failure(systemReason(EEXIST));
}

std::optional<FileStamp> PosixFileAccess::stamp(const std::filesystem::path& file) const {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) return stampOf(status);
    if (errno == ENOENT) return std::nullopt;
    return FileStamp{};
}

Status PosixFileAccess::makeFolders(const std::filesystem::path& folder) const {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return failure("フォルダーを作れません");
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return failure("フォルダーを作れません", ENOTDIR);
    }
    return {};
}

std::vector<std::string> PosixFileAccess::fileNames(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored)) names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void PosixFileAccess::removeLeftovers(const std::filesystem::path& file) const {
    const std::filesystem::path target = followSymlink(file);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string fileName = target.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const pid_t owner = temporaryOwner(entry->path().filename().string(), fileName);
        std::error_code ignored;
        if (owner != 0 && hasEnded(owner) && entry->is_regular_file(ignored)) {
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace yubimaru
