#pragma once
// FileAccess on POSIX: open, fsync and rename.

#include "records/file_access.h"

namespace yubimaru {

// Reads with O_NONBLOCK, so a named pipe in the file's place cannot hang the caller. Replaces by
// writing a new file beside the old one (O_EXCL, named after the process), flushing it to the
// disk, renaming it over the old one and flushing the folder. The new file is named
// "<file>.tmp-<pid>-<n>", so a leftover tells which process made it.
class PosixFileAccess final : public FileAccess {
public:
    std::variant<std::string, RecordsError> readSmallFile(const std::filesystem::path& file,
                                                          std::size_t maxBytes) const override;
    std::optional<RecordsError> replaceFileContents(const std::filesystem::path& file,
                                                    std::string_view bytes) const override;
    void removeLeftovers(const std::filesystem::path& file) const override;
};

}  // namespace yubimaru
