#pragma once
// "Key.conf": the ranking and the last question count, kept from one start of the program
// to the next.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "records/file_access.h"
#include "records/ranking.h"
#include "records/records_error.h"
#include "records/text_codec.h"

namespace yubimaru {

class SettingsFile {
public:
    // `codec` gives the file's code page (932 on the systems the file comes from), `files` the
    // way to the disk; both must outlive this object.
    SettingsFile(std::filesystem::path file, const TextCodec& codec, const FileAccess& files);

    // Errors are in words for the message box: what went wrong, and with which file.

    // Fills the ten places of `ranking` (the record flags stay) and returns the stored
    // question count. On an error `ranking` is left as it was. The file is only read.
    std::variant<std::int16_t, RecordsError> load(Ranking& ranking) const;

    // Writes the ranking and `parseCount(countText)`. The new content replaces the old in
    // one step, so on an error the old file stays as it was.
    std::optional<RecordsError> save(const Ranking& ranking, std::string_view countText) const;

    // Removes what saves cut short (by a kill, a crash, a power loss) left beside the file.
    // Call only while no other program can be saving into the same folder.
    void removeLeftovers() const;

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
    const TextCodec& codec_;
    const FileAccess& files_;
};

}  // namespace yubimaru
