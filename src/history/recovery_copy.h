#pragma once
// The copy of "History.db" kept while SQLite replays a journal or WAL file into it, so that what
// the replay makes can be undone. The copy is named "History.db.unreplayed-<inode>" after its own
// inode number: a file of that pattern whose inode is another (a sync tool's or a learner's copy)
// is not ours and is never touched, and no file is ever written over.
//
// Each step leaves the folder in a state the next start finishes:
//   - the copy is written as an unnamed file and given its name only when whole and on the disk,
//     so a kill while copying leaves nothing;
//   - putting it back links it to the file's name (which fails when something is there) and then
//     removes its own name, so a kill between the two leaves the copy under both names.
// Where the system has no unnamed files, the copy is written under "…unreplayed-new-<n>"
// first; a kill while copying leaves that behind, and it is left alone (it cannot be told ours).

#include <filesystem>
#include <vector>

#include "common/failure.h"

namespace yubimaru {

// Copies `file` beside it. Returns the copy's path; a failure's words are the system's reason.
Expected<std::filesystem::path> makeRecoveryCopy(const std::filesystem::path& file);

// The copies of ours beside `file`, in name order.
std::vector<std::filesystem::path> recoveryCopiesBeside(const std::filesystem::path& file);

// Gives `copy` the name `file`, where nothing is, and removes the copy's own name. A failure's
// words are the system's reason; a copy under both names is finished by removeRecoveryCopy.
Status putRecoveryCopyBack(const std::filesystem::path& copy, const std::filesystem::path& file);

// Removes the copy's name, for good (the folder is synced). A failure's words are the reason.
Status removeRecoveryCopy(const std::filesystem::path& copy);

}  // namespace yubimaru
