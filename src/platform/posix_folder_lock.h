#pragma once
// FolderLock on POSIX: flock(2) on the folder itself.

#include "ui/folder_lock.h"

namespace yubimaru {

// Opens the folder read-only and holds an exclusive flock on it: nothing is written, nothing
// is left on disk, and the kernel drops the lock when the descriptor closes, also when the
// process is killed. The descriptor is not inherited by child processes.
class PosixFolderLock final : public FolderLock {
public:
    PosixFolderLock() = default;
    ~PosixFolderLock() override;
    PosixFolderLock(const PosixFolderLock&) = delete;
    PosixFolderLock& operator=(const PosixFolderLock&) = delete;

    Outcome take(const std::filesystem::path& folder) override;

private:
    int fd_ = -1;
};

}  // namespace yubimaru
