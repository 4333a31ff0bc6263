#pragma once
// FileAccess on POSIX: open, fsync and rename.

#include "common/file_access.h"

namespace yubimaru {

// Reads with O_NONBLOCK, so a named pipe in the file's place cannot hang the caller. Replaces by
// writing a new file beside the old one (O_EXCL, named after the process), flushing it to the
// disk, renaming it over the old one and flushing the folder; a new file is put in place with a
// rename that refuses to replace (a hard link where the file system has no such rename). A stamp
// is the file's device, inode, size and modification time in nanoseconds, as stat(2) gives them.
// The new file is named "<file>.tmp-<pid>-<n>", so a leftover tells which process made it.
// A file written beside its target piece by piece is named ".yubimaru-" and 16 random hex digits
// in the target's folder, so it fits beside a name of any legal length.
class PosixFileAccess final : public FileAccess {
public:
    Expected<FileContent> readSmallFile(const std::filesystem::path& file, std::size_t maxBytes) const override;
    Expected<FileStamp> replaceFileContents(const std::filesystem::path& file, std::string_view bytes) const override;
    Expected<FileStamp> replaceUnlessLink(const std::filesystem::path& file, std::string_view bytes) const override;
    Expected<FileStamp> createFile(const std::filesystem::path& file, std::string_view bytes) const override;
    Expected<std::unique_ptr<FileBeingWritten>> writeBeside(const std::filesystem::path& target) const override;
    std::optional<FileStamp> stamp(const std::filesystem::path& file) const override;
    Status makeFolders(const std::filesystem::path& folder) const override;
    std::vector<std::string> fileNames(const std::filesystem::path& folder) const override;
    void removeLeftovers(const std::filesystem::path& file) const override;
};

}  // namespace yubimaru
