#include "platform/posix_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace yubimaru {

PosixFolderLock::~PosixFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::Outcome PosixFolderLock::take(const std::filesystem::path& folder) {
    if (fd_ >= 0) return Outcome::Taken;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Outcome::Unavailable;
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        fd_ = fd;
        return Outcome::Taken;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

}  // namespace yubimaru
