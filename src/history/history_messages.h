#pragma once
// The history's words for the user: what became of "History.db" and what the program does
// about it, and what became of a CSV export. The store and the export choose which situation
// applies; the wording is all here, so each phrase is written once, and here an SqlFailure that
// leaves the history becomes the program's one Failure.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/failure.h"
#include "history/sqlite_database.h"

namespace yubimaru {

// Why the file cannot be used, in a few words (inside the parentheses of the messages below,
// and kept to explain later failures).
enum class HistoryReason {
    Damaged,          // SQLite found the file's contents damaged
    TablesDiffer,     // this version's tables are not what the file holds
    CheckFailed,      // SQLite's quick check found damage
    LinkTargetGone,   // a link in the file's place points at nothing
    FolderInPlace,    // a folder has the file's name
    NotAFile,         // something that is no regular file has the file's name
    LinkTargetEmpty,  // a link in the file's place points at an empty file
    NotOurs,          // another program's database
    LaterVersion,     // written by a later version of the program
    CannotPutBack,    // the copy made before a replay could not go back
};
std::string historyReasonText(HistoryReason reason);
std::string historyReasonText(const SqlFailure& failure);
// The copy of the file made before SQLite replays `stray` into it could not be made.
std::string unreplayedCopyReason(const std::filesystem::path& stray, const std::string& error);

// The file cannot be used now; runs wait in memory and are tried again. `reason` as above.
std::string historyCannotExamine(const std::filesystem::path& file, const std::string& reason);
std::string historyCannotOpen(const std::filesystem::path& file, const std::string& reason);
std::string historyCannotRead(const std::filesystem::path& file, const std::string& reason);
// `pastShown`: the runs already in the file can still be read.
std::string historyCannotWrite(const std::filesystem::path& file, const std::string& reason, bool pastShown);
std::string historyCannotCreate(const std::filesystem::path& file, const std::string& reason);
// A run that ended could not be written.
std::string historyRunNotSaved(const std::filesystem::path& file, const std::string& reason);
// At the end: `count` runs still waiting are lost.
std::string historyRunsLost(const std::filesystem::path& file, std::size_t count, const std::string& reason);

// A step would need `missing` more bytes free in `folder` than there are, so it was not begun
// and the file is as it was; runs wait in memory. Bringing an older file up to this version:
std::string historyNoRoomToUpdate(const std::filesystem::path& file, std::uintmax_t missing,
                                  const std::filesystem::path& folder);
// Copying the file before SQLite replays `stray` into it:
std::string historyNoRoomToCopy(const std::filesystem::path& file, const std::filesystem::path& stray,
                                std::uintmax_t missing, const std::filesystem::path& folder);
// A number of bytes as a file manager shows it, rounded up: "980 B", "12 KB", "3.5 MB", "1.2 GB".
std::string byteSizeText(std::uintmax_t bytes);

// The file is never written this start; its runs are kept in memory only.
std::string historyNotOurs(const std::filesystem::path& file);
std::string historyLaterVersion(const std::filesystem::path& file);
std::string historyDamagedCannotRename(const std::filesystem::path& file, const std::string& damage,
                                       const std::string& error);
// `stray`: the journal or WAL file replayed; none when a start cut short replayed it.
std::string historyStrayCannotPutBack(const std::filesystem::path& file,
                                      const std::optional<std::filesystem::path>& stray,
                                      const std::filesystem::path& unreplayed, const std::string& error);
// A start cut short left the file's copy from before a replay at `copy`, with nothing at the
// file's name, and the copy cannot go back there; runs wait in memory and it is tried again.
std::string historyCopyCannotGoBack(const std::filesystem::path& file, const std::filesystem::path& copy,
                                    const std::string& error);

// A damaged file moved to `aside`; a new history starts.
std::string historyDamagedSetAside(const std::filesystem::path& file, const std::string& damage,
                                   const std::filesystem::path& aside);
// What SQLite made of the file with `stray` was set aside to `aside`; the copy from before is used.
std::string historyStraySetAside(const std::filesystem::path& file, const std::optional<std::filesystem::path>& stray,
                                 const std::filesystem::path& aside);

// The CSV export: the history `file` could not be read for it.
Failure exportCannotReadHistory(const std::filesystem::path& file, const SqlFailure& failure);
// The CSV file `target` was not written, for `reason`; no file was made.
Failure exportNotWritten(const std::filesystem::path& target, const std::string& reason);
// The history could not be read while the rows were written.
Failure exportNotWritten(const std::filesystem::path& target, const SqlFailure& failure);
// The learner stopped the export (FailureCode::Cancelled).
Failure exportCancelled();

// The file is being opened (brought up to this version, a journal replayed) and takes a while:
// the main window's line, and the records window's note while it shows this start's runs only.
std::string historyUpdating();
// The program ends while the file is being opened: it waits for the opening, for the runs of
// this start that wait to be written.
std::string historyWaitingToEnd();

}  // namespace yubimaru
