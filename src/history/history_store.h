#pragma once
// "History.db": every press of every run, kept across starts of the program, and what the
// weak-key drill and the records window read back from it.
//
// The store is a plain object; nothing touches the disk until open(), which the program calls
// after its window is painted. open() never writes over, truncates or deletes a file it could
// not read, and says what it found as one message for the user:
//   - not a database, cut short, or failing SQLite's quick check of its tables but the presses
//     (these hold nine tenths of the file; damage in them is found by the next write, and
//     treated alike then): the file is renamed, as it is, to
//     "History.db.damaged-YYYYMMDD-HHMMSS" beside it (with its journal, if any), and a new
//     history starts;
//   - written by a later version of the program (higher user_version): read, never written;
//   - another program's database (a foreign application_id, or tables without ours): left
//     untouched and not read;
//   in both, this start's runs are kept in memory only and lost at the end;
//   - unreadable, locked, a folder or a dangling link in its place, a folder or file that
//     refuses writes: runs wait in memory and are tried again at every run's end and at
//     flush(), so they reach the file once it takes them. A run's end waits for another
//     program's lock a tenth of a second at most (the window must not freeze); flush(), the
//     last chance, a second.
//   - an older version's file that cannot be brought up to this one now (a folder that refuses
//     writes, or too little room for the step, which is then not begun): read as it is, as
//     this version's tables (openForReading), while runs wait as above.
// A journal or WAL file beside the file is replayed into it by SQLite as it opens: a copy of
// the file is kept first ("History.db.unreplayed-<inode>", see recovery_copy.h); when what
// comes out is not a good history of this program (another database's journal, a WAL file from
// elsewhere) the result is set aside as a damaged file and the copy goes back in place, with
// one message. A start cut short anywhere in this is finished by the next one before anything
// else, and the copy is removed once done with; no other file is touched. This program itself
// uses the rollback journal only; a file switched to WAL by another tool comes back.
//
// Before each write the store makes sure the path still names the file it opened: a file
// replaced (a sync tool's or a backup's copy moved over it) or moved away is let go, and what
// is at the path now is opened by the rules above; a file moved away keeps what it holds.
// A run is written in one transaction with its share of the summaries, so a full disk or a
// file-size limit leaves the file without it, never with half of it; it then waits in memory
// like the above.
//
// Every time is handed in by the caller (Unix ms and the local offset from UTC in minutes):
// the store reads no clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "practice/key_history.h"
#include "history/file_identity.h"
#include "history/history_overview.h"
#include "history/recorded_run.h"
#include "common/failure.h"
#include "history/sqlite_database.h"

namespace yubimaru {

enum class HistoryState {
    NotOpened,
    Keeping,   // runs are written to the file as they end
    Waiting,   // the file takes no runs now: they wait in memory and are tried again later
    ReadOnly,  // the file is never written: this start's runs are kept in memory only
};

struct HistoryOpening {
    HistoryState state = HistoryState::NotOpened;
    std::filesystem::path setAside;       // where a damaged file was moved, or empty
    Status message;                       // the one message to show, when there is something to say
};

class HistoryStore {
public:
    explicit HistoryStore(std::filesystem::path file);

    // Opens or creates the file. `nowMs` and `utcOffsetMinutes` name a damaged file's copy.
    HistoryOpening open(std::int64_t nowMs, int utcOffsetMinutes);

    // Keeps a whole run: written to the file in one transaction, together with any runs still
    // waiting, or kept in memory when the file does not take it. A run that asked no question
    // is dropped. Returns a message the first time this start that runs could not be written,
    // unless open() has already said why.
    Status keepRun(RecordedRun run);

    // Tries once more to write the runs waiting in memory (at the program's end). Returns a
    // message naming how many runs are lost when some still could not be written.
    Status flush();

    // The latest KeyHistory::recentLimit presses of each asked key, newest first: this
    // start's runs not yet in the file, then the file's. `nowMs` gives the presses' ages.
    KeyHistory recentPresses(std::int64_t nowMs);
    // Likewise the latest presses of each kana, by the kana they belong to.
    KanaHistory recentKanaPresses(std::int64_t nowMs);

    // The period's per-key figures, runs, top mistakes and totals, from the file's summaries
    // and the runs not yet in it (these carry run id 0): of the runs of `kind`, or of every kind.
    HistoryOverview overview(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes,
                             std::optional<QuestionKind> kind = std::nullopt);

    // Damage found in `checked` by the check of the whole file (HistoryCheck): when it is the
    // file the store has open, it is set aside as at the opening, a new history starts and
    // takes this start's runs, those written to the damaged file too. Returns the message.
    Status setAsideDamaged(const FileIdentity& checked, const std::string& reason, std::int64_t nowMs,
                           int utcOffsetMinutes);

    // The file to read this program's history from (for an export on its own connection), when
    // there is one; and the runs of this start not in it.
    std::optional<std::filesystem::path> readableFile() const;
    const std::vector<RecordedRun>& pendingRuns() const { return pending_; }

    HistoryState state() const { return state_; }
    const std::filesystem::path& path() const { return file_; }

private:
    struct Connection {
        HistoryState state = HistoryState::Waiting;
        std::optional<SqliteDatabase> db;  // a connection whose tables can be read, when there is one
        std::string message;               // what happened and what the program does; empty when all is well
        std::string reason;                // why runs wait, for later messages
        std::filesystem::path setAside;
    };
    enum class Attempt { First, Retry };

    Connection connect(Attempt attempt, std::int64_t nowMs, int utcOffsetMinutes);
    Connection connectExisting(Attempt attempt, std::int64_t nowMs, int utcOffsetMinutes);
    Connection create(const std::string& before);
    std::optional<Connection> finishRecovery();
    Connection putBackUnreplayed(const std::optional<std::filesystem::path>& stray,
                                 const std::filesystem::path& unreplayed, std::int64_t nowMs, int utcOffsetMinutes);
    void moveCompanions(const std::filesystem::path& aside) const;
    Connection setAsideAndCreate(const std::string& damage, std::int64_t nowMs, int utcOffsetMinutes);
    void adopt(Connection connection);
    Status writePending();
    Status reopenIfReplaced();
    void rewriteThisStartsRuns();

    std::filesystem::path file_;
    std::optional<SqliteDatabase> db_;
    std::optional<FileIdentity> opened_;  // the file db_ has open, as the path named it then
    HistoryState state_ = HistoryState::NotOpened;
    std::vector<RecordedRun> pending_;  // oldest first
    std::vector<RecordedRun> written_;  // this start's runs in the file db_ has open, oldest first
    std::string reason_;                // why the pending runs are not in the file
    bool reported_ = false;             // a message about the file was given this start
};

}  // namespace yubimaru
