#include "history/recovery_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "history/file_identity.h"
#ifdef O_TMPFILE
#include "common/file_descriptor.h"
#endif

namespace yubimaru {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view marker = ".unreplayed-";

std::string prefixOf(const fs::path& file) { return file.filename().string() + std::string(marker); }

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

fs::path copyName(const fs::path& file, std::uint64_t inode) {
    return folderOf(file) / (prefixOf(file) + std::to_string(inode));
}

#ifdef O_TMPFILE  // Linux: files with no name, and a file's data and a folder's entries synced

Failure systemFailure(int error) { return Failure(std::generic_category().message(error)); }

// Makes what was just named or unnamed in `folder` last through a power loss.
void syncFolder(const fs::path& folder) {
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Copies all of `from` into `to` and syncs it; 0 or the errno of the failure.
int copyBytes(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
    return ::fsync(to) == 0 ? 0 : errno;
}

// Copies `from` to a new file `to`, never over one there; what a copy cut short by a failure
// left is removed. The system's own error: a full disk is told as one.
std::error_code copyToNew(const fs::path& from, const fs::path& to) {
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return {errno, std::generic_category()};
    const FileDescriptor copy(::open(to.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (copy.get() < 0) return {errno, std::generic_category()};
    const int error = copyBytes(source.get(), copy.get());
    if (error != 0) ::unlink(to.c_str());
    return {error, std::generic_category()};
}

// The copy written as a file with no name, then named: a kill meanwhile leaves nothing. Nothing
// when the folder's file system has no unnamed files.
std::optional<Expected<fs::path>> copyUnnamed(const fs::path& file) {
    const FileDescriptor source(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return systemFailure(errno);
    const FileDescriptor copy(::open(folderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (copy.get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
        return systemFailure(errno);
    }
    if (const int error = copyBytes(source.get(), copy.get())) return systemFailure(error);
    struct stat info {};
    if (::fstat(copy.get(), &info) != 0) return systemFailure(errno);
    const fs::path name = copyName(file, info.st_ino);
    const std::string self = "/proc/self/fd/" + std::to_string(copy.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;  // no /proc to name it through
        return systemFailure(errno);
    }
    syncFolder(folderOf(file));
    return Expected<fs::path>(name);
}

#else

void syncFolder(const fs::path&) {}

std::error_code copyToNew(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::none, error);
    return error;
}
std::optional<Expected<fs::path>> copyUnnamed(const fs::path&) { return std::nullopt; }

#endif

// The copy written under a name of its own first ("…unreplayed-new-<n>", never over anything),
// then linked to the copy's name.
Expected<fs::path> copyNamed(const fs::path& file) {
    std::error_code error;
    fs::path partial;
    for (int n = 1;; ++n) {
        partial = folderOf(file) / (prefixOf(file) + "new-" + std::to_string(n));
        error = copyToNew(file, partial);
        if (!error) break;
        if (error != std::errc::file_exists || n == 100) return Failure(error.message());
    }
    const std::optional<FileIdentity> identity = identityOf(partial);
    if (identity) fs::create_hard_link(partial, copyName(file, identity->inode), error);
    std::error_code ignored;
    fs::remove(partial, ignored);
    if (!identity) return Failure(std::make_error_code(std::errc::no_such_file_or_directory).message());
    if (error) return Failure(error.message());
    syncFolder(folderOf(file));
    return copyName(file, identity->inode);
}

}  // namespace

Expected<fs::path> makeRecoveryCopy(const fs::path& file) {
    if (auto made = copyUnnamed(file)) return std::move(*made);
    return copyNamed(file);
}

std::vector<fs::path> recoveryCopiesBeside(const fs::path& file) {
    const std::string prefix = prefixOf(file);
    std::vector<fs::path> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(file), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // The inode number, in decimal as written, and nothing else.
        const char* digits = name.data() + prefix.size();
        const char* end = name.data() + name.size();
        std::uint64_t number = 0;
        const auto [stop, problem] = std::from_chars(digits, end, number);
        if (problem != std::errc() || stop != end || *digits == '0') continue;
        if (!fs::is_regular_file(fs::symlink_status(entry.path(), error))) continue;
        const std::optional<FileIdentity> identity = identityOf(entry.path());
        if (identity && identity->inode == number) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

Status putRecoveryCopyBack(const fs::path& copy, const fs::path& file) {
    std::error_code error;
    fs::create_hard_link(copy, file, error);
    if (error) return Failure(error.message());
    syncFolder(folderOf(file));
    return removeRecoveryCopy(copy);
}

Status removeRecoveryCopy(const fs::path& copy) {
    std::error_code error;
    fs::remove(copy, error);
    if (error) return Failure(error.message());
    syncFolder(folderOf(copy));
    return {};
}

}  // namespace yubimaru
