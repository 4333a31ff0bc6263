#include "history/file_identity.h"

#include <sys/stat.h>

namespace yubimaru {

std::optional<FileIdentity> identityOf(const std::filesystem::path& file) {
    struct stat info {};
    // The name as bytes: the one form stat takes on every system the core compiles for.
    if (::stat(file.string().c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace yubimaru
