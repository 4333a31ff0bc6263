#pragma once
// What tells one file on the disk from another at the same path: its device and inode. A file
// replaced by a copy (`cp f t; mv t f`), or moved away with another made in its place, has a
// new identity at the same path, whatever its contents.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace yubimaru {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `file` names now (following a symbolic link); nothing when nothing
// is there or the system cannot tell.
std::optional<FileIdentity> identityOf(const std::filesystem::path& file);

}  // namespace yubimaru
