#pragma once
// "Key.conf" as the program keeps it: the ranking, when the file is written and what becomes of
// records it refuses. The file is read once at start-up and never written unless it was read. It
// is written the moment a record exists (a finished run's time, its name, a reset) and at the
// end; every write first merges a file changed behind the program. A finished run's place
// awaits its name until the ranking window opens its name box for it and OK there gives it.
// What the last save as the program ends cannot write goes to a rescue file.
//
// No window here: what the learner is to be told comes back as words, and the caller shows them
// (in a message box, or on stderr as the program ends).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/file_access.h"
#include "keyconf/ranking.h"
#include "keyconf/rescue_files.h"
#include "keyconf/settings_file.h"
#include "keyconf/text_codec.h"

namespace yubimaru {

class KeyConfKeeper {
public:
    // What a save came to.
    struct Saved {
        Status written;  // ok, or the file was not written and why
        // The file had been changed behind the program and its places were merged into the
        // ranking (even when the write then failed): the ranking shown is out of date.
        bool merged = false;

        // The words for the learner: the problem, else the merge; nothing for a plain write.
        std::optional<std::string> message() const;
    };

    // A record named by OK in its name box.
    struct Named {
        std::optional<int> place;  // where it stands after the save; nothing when a merge left it out of the ten
        Saved saved;
    };

    // The last save as the program ends, when no message box may show: whether the records are
    // kept (in the file or a rescue file), and the lines to write to stderr.
    struct LastSave {
        bool saved = false;
        bool rescued = false;  // the file refused them and a rescue file holds them
        bool merged = false;   // as Saved::merged
        std::vector<std::string> said;

        // Whether the records are kept anywhere: in the file or in a rescue file.
        bool kept() const { return saved || rescued; }
    };

    // `codec` and `files` must outlive the keeper. `rescueFolder` is where the records go when
    // the file refuses them as the program ends; none without a home folder.
    KeyConfKeeper(std::filesystem::path file, const TextCodec& codec, const FileAccess& files,
                  std::optional<std::filesystem::path> rescueFolder);

    // Reads the file at start-up: call once no other program can be saving into its folder
    // (what earlier saves left beside the file is removed). Returns the stored question count;
    // on an error nothing is read, and nothing will be written.
    Expected<std::int16_t> load();
    bool loaded() const { return loaded_; }

    const Ranking& ranking() const { return ranking_; }

    // A finished timed run's time. When it takes a place, the place awaits its name and the
    // file is written at once with `countText`; otherwise nothing is written.
    Saved recordTime(double seconds, std::string_view countText);

    // The ranking window opens its name box after a run: the place awaiting its name, if any,
    // which from now on takes what OK gives.
    std::optional<int> askName();
    // The place whose name box is open, if any.
    std::optional<int> placeAsked() const;

    // OK in the ranking window: the record whose name box is open takes `typed` as the file will
    // give it back, and the file is written. Nothing when no box was opened for a record.
    std::optional<Named> nameRecord(std::string_view typed, std::string_view countText);

    // Empties the ranking, with the record awaiting its name, and writes the file.
    Saved clear(std::string_view countText);

    // Writes the ranking and the count (the End command).
    Saved save(std::string_view countText);

    // The last save as the program ends (the session ends, a stop, a lost display): a name
    // typed in an open name box (`typedName`) but not confirmed is kept as typed.
    LastSave saveAsTheProgramEnds(std::string_view countText, std::string_view typedName);
    // The same, and when the file refuses the records they go to a rescue file named after
    // `now`. Writes nothing when the file was never read.
    LastSave saveOrRescue(std::string_view countText, std::string_view typedName, const LocalTime& now);

    // The rescue files earlier stops left, named for the learner; nothing when there are none.
    std::optional<std::string> rescueFilesMessage() const;

private:
    Saved write(std::string_view countText);
    void rescue(std::int16_t count, const LocalTime& now, LastSave& last) const;

    const TextCodec& codec_;
    SettingsFile settings_;
    std::optional<RescueFiles> rescueFiles_;
    Ranking ranking_;
    bool loaded_ = false;
    // A finished run's place whose name is not given yet, and whether the ranking window has
    // opened its name box for it: the one record of "a record awaits its name".
    struct UnnamedRecord {
        int place = 0;
        bool nameAsked = false;
    };
    std::optional<UnnamedRecord> unnamedRecord_;
};

}  // namespace yubimaru
