#pragma once
// "History.db": every press of every run, kept across starts of the program, and what the
// weak-key drill and the records window read back from it. The store is a plain object that
// reads no clock (every time is handed in as Unix ms and the local offset from UTC in minutes);
// nothing touches the disk until open(). It never writes over, truncates or deletes a file it
// could not read: a damaged one is renamed aside to "History.db.damaged-YYYYMMDD-HHMMSS" and a
// new history starts, and while the file takes no runs they wait in memory and are tried again
// at every run's end and at flush(). A run is written in one transaction with its share of the
// summaries, so the file holds all of it or none of it. How each kind of file is met is told in
// history_store.cpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "history/file_identity.h"
#include "history/history_overview.h"
#include "history/recorded_run.h"
#include "history/sqlite_database.h"
#include "practice/key_history.h"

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
