#pragma once
// Reading a small file whole and replacing a file's contents so that no moment leaves it half written.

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

// The whole content of a regular file of at most `maxBytes` bytes. Opens it read-only, so
// reading never changes it.
std::variant<std::string, FileFailure> readSmallFile(const std::filesystem::path& file,
                                                     std::size_t maxBytes);

// Writes `bytes` to a new file in the same folder, flushes it to the disk and renames it
// over `file` (over the target of a symbolic link). A crash, a full disk or a kill at any
// moment leaves either the old content or the new one; on failure the new file is removed
// and the old one stays. A new file takes the old one's permission bits.
std::optional<FileFailure> replaceFileContents(const std::filesystem::path& file, std::string_view bytes);

}  // namespace yubimaru
