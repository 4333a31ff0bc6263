#pragma once
// The history store's words for the user: what became of "History.db" and what the program
// does about it. The store chooses which situation applies; the wording is all here, so each
// phrase is written once.

#include <cstddef>
#include <filesystem>
#include <string>

#include "records/sqlite_database.h"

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

// The file is never written this start; its runs are kept in memory only.
std::string historyNotOurs(const std::filesystem::path& file);
std::string historyLaterVersion(const std::filesystem::path& file);
std::string historyDamagedCannotRename(const std::filesystem::path& file, const std::string& damage,
                                       const std::string& error);
std::string historyStrayCannotPutBack(const std::filesystem::path& file, const std::filesystem::path& stray,
                                      const std::filesystem::path& unreplayed, const std::string& error);

// A damaged file moved to `aside`; a new history starts.
std::string historyDamagedSetAside(const std::filesystem::path& file, const std::string& damage,
                                   const std::filesystem::path& aside);
// What SQLite made of the file with `stray` was set aside to `aside`; the copy from before is used.
std::string historyStraySetAside(const std::filesystem::path& file, const std::filesystem::path& stray,
                                 const std::filesystem::path& aside);

// The file is being opened (brought up to this version, a journal replayed) and takes a while:
// the main window's line, and the records window's note while it shows this start's runs only.
std::string historyUpdating();
// The program ends while the file is being opened: it waits for the opening, for the runs of
// this start that wait to be written.
std::string historyWaitingToEnd();

}  // namespace yubimaru
