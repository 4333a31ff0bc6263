#pragma once
// What the records need of the file system: reading a small file whole, and replacing a file's
// contents so that no moment leaves it half written. The platform implements it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "records/records_error.h"

namespace yubimaru {

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Failures name the step that failed and the system's reason: "開けません（No such file or
    // directory）".

    // The whole content of a regular file of at most `maxBytes` bytes. Reading never changes
    // the file, and a file of another kind (a folder, a pipe, a device) is refused.
    virtual std::variant<std::string, RecordsError> readSmallFile(const std::filesystem::path& file,
                                                                  std::size_t maxBytes) const = 0;

    // Replaces the contents of `file` (of the target of a symbolic link) with `bytes`. A crash, a
    // full disk or a kill at any moment leaves either the old content or the new one; on failure
    // the old one stays and nothing else is left behind. A new file takes the old one's
    // permission bits.
    virtual std::optional<RecordsError> replaceFileContents(const std::filesystem::path& file,
                                                            std::string_view bytes) const = 0;

    // Removes what replacements of `file` cut short by a kill or a power loss left beside it.
    // Only leftovers of processes that have ended are touched; failures are ignored.
    virtual void removeLeftovers(const std::filesystem::path& file) const = 0;
};

}  // namespace yubimaru
