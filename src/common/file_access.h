#pragma once
// What the records need of the file system: reading a small file whole, and replacing a file's
// contents so that no moment leaves it half written, each with the stamp that tells that version
// of the file from a later one. The platform implements it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace yubimaru {

// What tells one version of a file from another without reading it: its identity on the disk,
// its size and the time of its last change. A file replaced or rewritten by anyone gets a new
// stamp (short of a rewrite to the same size within the clock's resolution).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A file's bytes with the stamp of the very version they were read from.
struct FileContent {
    std::string bytes;
    FileStamp stamp;
};

// A new file written piece by piece beside the file it is to replace, for contents too large to
// hand over whole. Dropped before it is put in place, it is removed. Its failures carry the
// system's reason alone ("No space left on device").
class FileBeingWritten {
public:
    virtual ~FileBeingWritten() = default;
    virtual Status append(std::string_view bytes) = 0;
    // Closes the file and renames it over its target.
    virtual Status putInPlace() = 0;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Failures name the step that failed and the system's reason: "開けません（No such file or
    // directory）".

    // The whole content of a regular file of at most `maxBytes` bytes, with its stamp. Reading
    // never changes the file, and a file of another kind (a folder, a pipe, a device) is refused.
    virtual Expected<FileContent> readSmallFile(const std::filesystem::path& file, std::size_t maxBytes) const = 0;

    // Replaces the contents of `file` (of the target of a symbolic link) with `bytes` and returns
    // the new version's stamp. A crash, a full disk or a kill at any moment leaves either the old
    // content or the new one; on failure the old one stays and nothing else is left behind. A new
    // file takes the old one's permission bits.
    virtual Expected<FileStamp> replaceFileContents(const std::filesystem::path& file,
                                                    std::string_view bytes) const = 0;

    // The same for a file of this program's own, never reached through a symbolic link: when one
    // stands at `file` it fails and leaves the link and what it points to as they are. A link that
    // comes there meanwhile is replaced itself; what a link points to is never written.
    virtual Expected<FileStamp> replaceUnlessLink(const std::filesystem::path& file, std::string_view bytes) const = 0;

    // Writes a new file `bytes` whole, with the same promise, but never over another: when
    // something is at `file` already, or comes there meanwhile, it fails and leaves that alone.
    virtual Expected<FileStamp> createFile(const std::filesystem::path& file, std::string_view bytes) const = 0;

    // A new file beside `target` to be renamed over it when whole: made under a short name that
    // no one can guess and never through a link or over anything already there, with the
    // permission bits of the regular file at `target` (a new file gets the usual ones).
    virtual Expected<std::unique_ptr<FileBeingWritten>> writeBeside(const std::filesystem::path& target) const = 0;

    // The stamp of what is at `file` now (following a symbolic link), without reading it; nothing
    // when no file is there. When the system cannot tell (a folder that refuses a look), a stamp
    // that matches no file's: all zero.
    virtual std::optional<FileStamp> stamp(const std::filesystem::path& file) const = 0;

    // Makes `folder` and the folders above it that are missing, private to the user.
    virtual Status makeFolders(const std::filesystem::path& folder) const = 0;

    // The names of the regular files in `folder`, sorted; none when it cannot be read.
    virtual std::vector<std::string> fileNames(const std::filesystem::path& folder) const = 0;

    // Removes what replacements of `file` cut short by a kill or a power loss left beside it.
    // Only leftovers of processes that have ended are touched; failures are ignored.
    virtual void removeLeftovers(const std::filesystem::path& file) const = 0;
};

}  // namespace yubimaru
