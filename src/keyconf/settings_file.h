#pragma once
// "Key.conf": the ranking and the last question count, kept from one start of the program
// to the next. The object remembers the file as it last read or wrote it, so that a save
// notices a file changed behind the program (a backup put back, a sync tool) and merges
// instead of writing over it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "common/file_access.h"
#include "keyconf/ranking.h"
#include "keyconf/settings_format.h"
#include "keyconf/text_codec.h"

namespace yubimaru {

class SettingsFile {
public:
    // `codec` gives the file's code page (932 on the systems the file comes from), `files` the
    // way to the disk; both must outlive this object.
    SettingsFile(std::filesystem::path file, const TextCodec& codec, const FileAccess& files);

    // Errors are in words for the message box: what went wrong, and with which file.

    // Fills the ten places of `ranking` and returns the stored
    // question count. On an error `ranking` is left as it was. The file is only read.
    Expected<std::int16_t> load(Ranking& ranking);

    // Writes the ranking and `parseCount(countText)` over whatever the file holds. The new
    // content replaces the old in one step, so on an error the old file stays as it was.
    Status save(const Ranking& ranking, std::string_view countText);

    enum class SaveOutcome {
        Written,
        // The file had been changed since it was last read or written here: its places were
        // merged into the ranking (mergePlaces), then the whole was written.
        Merged,
    };
    // save(), but first a look whether the file is still the version last read or written
    // here (its bytes, read again before every save). A changed file is read again by the reading rules and
    // its places merged into `ranking`, the record awaiting its name following its entry; a
    // file that changed into something unreadable is left as it is and the save fails. A file
    // that is gone is written anew.
    // `record` is the place of a record awaiting its name, if any: it follows its entry, and is
    // emptied when the entry fell out of the ten.
    Expected<SaveOutcome> saveMergingChanges(Ranking& ranking, std::string_view countText, std::optional<int>& record);

    // Removes what saves cut short (by a kill, a crash, a power loss) left beside the file.
    // Call only while no other program can be saving into the same folder.
    void removeLeftovers() const;

    const std::filesystem::path& path() const { return file_; }

private:
    // The file as this object last read or wrote it.
    struct Version {
        std::string bytes;
        Ranking::Places places{};  // as the bytes read back
    };

    Expected<SettingsData> read(FileContent& content) const;
    // The file as it is now when it is no longer the version last read or written here.
    Expected<std::optional<Version>> changedVersion();

    std::filesystem::path file_;
    const TextCodec& codec_;
    const FileAccess& files_;
    std::optional<Version> known_;
};

}  // namespace yubimaru
