#pragma once
// What the records need of the file system: reading a small file whole, and replacing a file's
// contents so that no moment leaves it half written. The platform implements it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace yubimaru {

// Which step failed (Japanese, for the user) and why (the system's words).
struct FileFailure {
    std::string step;
    std::string reason;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // The whole content of a regular file of at most `maxBytes` bytes. Reading never changes
    // the file, and a file of another kind (a folder, a pipe, a device) is refused.
    virtual std::variant<std::string, FileFailure> readSmallFile(const std::filesystem::path& file,
                                                                 std::size_t maxBytes) const = 0;

    // Replaces the contents of `file` (of the target of a symbolic link) with `bytes`. A crash, a
    // full disk or a kill at any moment leaves either the old content or the new one; on failure
    // the old one stays and nothing else is left behind. A new file takes the old one's
    // permission bits.
    virtual std::optional<FileFailure> replaceFileContents(const std::filesystem::path& file,
                                                           std::string_view bytes) const = 0;
};

}  // namespace yubimaru
