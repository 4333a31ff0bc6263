#pragma once
// Where the records go when "Key.conf" refuses them as the program ends (a folder that refuses
// writes, a file changed into something unreadable): a rescue file of the same format in the
// user's state folder, named after the moment, so the next start can name it and nothing is
// lost.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/file_access.h"
#include "common/local_time.h"
#include "keyconf/ranking.h"
#include "keyconf/text_codec.h"

namespace yubimaru {

// "$XDG_STATE_HOME/yubimaru" when that is an absolute path, else "$HOME/.local/state/yubimaru";
// nothing when neither is absolute (pass the empty text for a variable that is not set).
std::optional<std::filesystem::path> rescueFolder(std::string_view xdgStateHome, std::string_view home);

// What the next start tells of the rescue files `found` in `folder` (as list() gives them): every
// path when there are at most ten; else the folder, the count and the paths of the first ten, so
// the message stays on the screen however many there are.
std::string rescueFilesNotice(const std::vector<std::filesystem::path>& found, const std::filesystem::path& folder);

class RescueFiles {
public:
    // `codec` and `files` must outlive this object.
    RescueFiles(std::filesystem::path folder, const TextCodec& codec, const FileAccess& files);

    // Writes the ranking and the count in the format of "Key.conf" to a new rescue file named
    // after `now`, "Key.conf.unsaved-YYYYMMDD-HHMMSS" (the folder is made when missing) and returns its path. Another
    // rescue file of the same second is never written over: this one takes the name with "-2", "-3" … after it.
    Expected<std::filesystem::path> write(const Ranking& ranking, std::int16_t count, const LocalTime& now) const;

    // The rescue files in the folder, oldest first ("-2" before "-10" within one second).
    std::vector<std::filesystem::path> list() const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    const TextCodec& codec_;
    const FileAccess& files_;
};

}  // namespace yubimaru
