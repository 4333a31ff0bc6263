#include "history/history_store.h"

#include <system_error>
#include <utility>

#include "common/local_time.h"
#include "history/history_messages.h"
#include "history/history_period.h"
#include "history/history_queries.h"
#include "history/history_schema.h"
#include "history/history_writer.h"
#include "history/recovery_copy.h"

namespace yubimaru {
namespace {

// How open() meets each file, saying what it found as one message for the user:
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

namespace fs = std::filesystem;

// The tables SQLite's quick check reads at every start: all but the presses, which hold nine
// tenths of the file (checking them too took 1.5 s for five years of heavy use). Damage in
// the presses is found when a run is written, and handled then (see writePending).
constexpr const char* checkedTables[] = {"runs", "key_days", "mistake_days"};

// What the file holds, found by reading its header and, for this program's files, SQLite's
// quick check of its smaller tables.
struct Inspection {
    enum class Contents { Current, Older, Empty, Later, Foreign, Damaged, Unreadable };
    Contents contents = Contents::Unreadable;
    int version = 0;
    std::string reason;  // for Damaged and Unreadable
};

Inspection failed(const SqlFailure& failure) {
    return {failure.isDamage() ? Inspection::Contents::Damaged : Inspection::Contents::Unreadable, 0,
            historyReasonText(failure)};
}

enum class Check { None, SmallTables, Whole };

Inspection inspect(SqliteDatabase& db, Check check) {
    using Contents = Inspection::Contents;
    auto applicationId = db.queryInteger("PRAGMA application_id");
    if (auto* failure = std::get_if<SqlFailure>(&applicationId)) return failed(*failure);
    auto version = db.queryInteger("PRAGMA user_version");
    if (auto* failure = std::get_if<SqlFailure>(&version)) return failed(*failure);
    const int v = static_cast<int>(std::get<std::int64_t>(version));
    if (std::get<std::int64_t>(applicationId) != historyApplicationId) {
        auto tables = db.queryInteger("SELECT count(*) FROM sqlite_master");
        if (auto* failure = std::get_if<SqlFailure>(&tables)) return failed(*failure);
        const bool empty = std::get<std::int64_t>(applicationId) == 0 && v == 0 && std::get<std::int64_t>(tables) == 0;
        return {empty ? Contents::Empty : Contents::Foreign, 0, {}};
    }
    // No version of this program writes a negative version.
    if (v < 0) return {Contents::Damaged, v, historyReasonText(HistoryReason::TablesDiffer)};
    // An older file too: its step would fail on tables that are not its version's, and the
    // runs would wait at every start.
    if (v <= historySchemaVersion) {
        auto same = hasSchemaOf(db, v);
        if (auto* failure = std::get_if<SqlFailure>(&same)) return failed(*failure);
        if (!std::get<bool>(same)) return {Contents::Damaged, v, historyReasonText(HistoryReason::TablesDiffer)};
    }
    if (check == Check::SmallTables) {
        for (const char* table : checkedTables) {
            auto result = db.queryText(std::string("PRAGMA quick_check(") + table + ")");
            if (auto* failure = std::get_if<SqlFailure>(&result)) return failed(*failure);
            if (std::get<std::string>(result) != "ok")
                return {Contents::Damaged, v, historyReasonText(HistoryReason::CheckFailed)};
        }
    }
    if (check == Check::Whole) {
        auto result = db.queryText("PRAGMA quick_check");
        if (auto* failure = std::get_if<SqlFailure>(&result)) return failed(*failure);
        if (std::get<std::string>(result) != "ok")
            return {Contents::Damaged, v, historyReasonText(HistoryReason::CheckFailed)};
    }
    if (v > historySchemaVersion) return {Contents::Later, v, {}};
    return {v == historySchemaVersion ? Contents::Current : Contents::Older, v, {}};
}

// Whether the file takes a write: a transaction that changes the header and is rolled back.
// In a folder that refuses writes this fails, as the journal cannot be made.
std::optional<SqlFailure> probeWrite(SqliteDatabase& db) {
    auto begun = SqliteTransaction::begin(db, SqliteTransaction::Kind::Write);
    if (auto* failure = std::get_if<SqlFailure>(&begun)) return std::move(*failure);
    const std::string sameVersion = "PRAGMA user_version = " + std::to_string(historySchemaVersion);
    return db.execute(sameVersion.c_str());
}

// The folder the file is in, as the learner finds it.
fs::path folderOf(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    return error ? file.parent_path() : absolute.parent_path();
}

fs::path besideFile(const fs::path& file, const char* suffix) {
    fs::path beside = file;
    beside += suffix;
    return beside;
}

// What SQLite would replay into the file as it opens it: a WAL file (this program never
// makes one, so it came from elsewhere) or a journal with something in it (this program's
// after a crash, or another database's brought by a sync tool). Nothing when there is none.
std::optional<fs::path> strayBeside(const fs::path& file) {
    std::error_code error;
    const fs::path wal = besideFile(file, "-wal");
    if (fs::exists(fs::symlink_status(wal, error))) return wal;
    const fs::path journal = besideFile(file, "-journal");
    const auto size = fs::file_size(journal, error);
    if (!error && size > 0) return journal;
    return std::nullopt;
}

// Room kept free beyond what a step is reckoned to write.
constexpr std::uintmax_t roomMargin = 1 << 20;

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// How many bytes the folder of `file` lacks for a step that writes up to `needed`, or nothing
// when it has them (or cannot tell).
std::optional<std::uintmax_t> missingRoom(const fs::path& file, std::uintmax_t needed) {
    std::error_code error;
    const fs::space_info space = fs::space(folderOf(file), error);
    if (error || space.available >= needed + roomMargin) return std::nullopt;
    return needed + roomMargin - space.available;
}

// The room the step from version 1 to 2 needs: its journal holds every page it changes and the
// file grows by the summaries it builds anew. Measured on 40,000 runs of 60 presses (a 130 MB
// file): the journal took 18 MB and the file grew by 20 MB. The file's own size bounds both
// with room to spare. The step from 2 to 3 adds columns and an index of no rows: it rewrites
// the schema's pages only, within the margin kept anyway.
std::uintmax_t migrationRoom(const fs::path& file, int fromVersion) { return fromVersion < 2 ? sizeOf(file) : 0; }

// An older file that cannot be brought up now is read as it is, as the current version.
std::optional<SqliteDatabase> readerOfOlder(const fs::path& file) {
    auto opened = openForReading(file, historyBusyMs);
    if (auto* db = std::get_if<SqliteDatabase>(&opened)) return std::move(*db);
    return std::nullopt;
}

// When the run ended, by the wall clock: its last press, or its start when it had none.
std::int64_t endedMs(const RecordedRun& run) {
    return run.startedMs + (run.presses.empty() ? 0 : run.presses.back().sinceStartMs);
}

std::string fullReason() { return historyReasonText(SqlFailure{SqlProblem::Full, {}}); }

// Whether what came out of a replay is a history of this program, to be kept.
bool goodAfterRecovery(Inspection::Contents contents) {
    using Contents = Inspection::Contents;
    return contents == Contents::Current || contents == Contents::Older || contents == Contents::Later ||
           contents == Contents::Unreadable;
}

// A name beside `file` that nothing has yet: "History.db.damaged-20261213-225000", then "-2", "-3" …
fs::path freeDamagedName(const fs::path& file, std::int64_t nowMs, int utcOffsetMinutes) {
    const LocalTime time = localTimeOf(nowMs, utcOffsetMinutes);
    const std::string prefix = file.filename().string() + ".damaged-";
    for (int n = 1;; ++n) {
        fs::path candidate = file.parent_path() / setAsideName(prefix, time, n);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    }
}

// The latest presses of `pending` (this start's runs not yet in the file, oldest first), newest
// first, then the file's; only the former when the file cannot be read.
template <typename History, typename AddRun, typename ReadFile>
History recentOf(const std::vector<RecordedRun>& pending, std::optional<SqliteDatabase>& db, std::int64_t nowMs,
                 AddRun addRun, ReadFile readFile) {
    History history;
    for (auto run = pending.rbegin(); run != pending.rend(); ++run) addRun(*run, nowMs, history);
    if (!db) return history;
    History fromMemory = history;
    auto begun = SqliteTransaction::begin(*db, SqliteTransaction::Kind::Read);
    if (std::holds_alternative<SqlFailure>(begun) || readFile(*db, nowMs, history)) return fromMemory;
    return history;
}

}  // namespace

HistoryStore::HistoryStore(std::filesystem::path file) : file_(std::move(file)) {}

HistoryOpening HistoryStore::open(std::int64_t nowMs, int utcOffsetMinutes) {
    Connection connection = connect(Attempt::First, nowMs, utcOffsetMinutes);
    HistoryOpening opening{connection.state, connection.setAside, {}};
    if (!connection.message.empty()) {
        opening.message = Failure(connection.message);
        reported_ = true;
    }
    adopt(std::move(connection));
    // Runs kept before the file was opened: when they cannot be written and nothing was said
    // yet, that is the message.
    if (const Status written = pending_.empty() ? Status() : writePending(); !written.ok() && !reported_) {
        opening.message = written;
        reported_ = true;
    }
    return opening;
}

Status HistoryStore::keepRun(RecordedRun run) {
    if (run.presses.empty() && run.closing.asked == 0) return {};
    pending_.push_back(std::move(run));
    Status written = writePending();
    if (written.ok() || reported_) return {};
    reported_ = true;
    return written;
}

Status HistoryStore::flush() {
    if (pending_.empty() || state_ == HistoryState::ReadOnly || state_ == HistoryState::NotOpened) return {};
    if (db_) db_->setBusyTimeout(historyLastChanceBusyMs);
    Status written = writePending();
    // All written, but into a new file: the old one turned out damaged and was set aside.
    if (pending_.empty()) return written;
    return Failure(historyRunsLost(file_, pending_.size(), reason_));
}

KeyHistory HistoryStore::recentPresses(std::int64_t nowMs) {
    return recentOf<KeyHistory>(pending_, db_, nowMs, addRecentPresses, readRecentPresses);
}

KanaHistory HistoryStore::recentKanaPresses(std::int64_t nowMs) {
    return recentOf<KanaHistory>(pending_, db_, nowMs, addRecentKanaPresses, readRecentKanaPresses);
}

HistoryOverview HistoryStore::overview(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes,
                                       std::optional<QuestionKind> kind) {
    OverviewTally tally;
    tally.start = periodStart(period, nowMs, utcOffsetMinutes);
    tally.kind = kind;
    if (db_) {
        auto begun = SqliteTransaction::begin(*db_, SqliteTransaction::Kind::Read);
        if (std::holds_alternative<SqlFailure>(begun) || readOverview(*db_, tally)) {
            tally = OverviewTally{tally.start, kind, {}, {}};
        }
    }
    for (const RecordedRun& run : pending_) addRunToOverview(run, tally);
    return finishOverview(std::move(tally));
}

std::optional<std::filesystem::path> HistoryStore::readableFile() const {
    if (!db_) return std::nullopt;
    return file_;
}

HistoryStore::Connection HistoryStore::connect(Attempt attempt, std::int64_t nowMs, int utcOffsetMinutes) {
    if (auto unfinished = finishRecovery()) return std::move(*unfinished);
    std::error_code error;
    const fs::file_status link = fs::symlink_status(file_, error);
    if (error && link.type() != fs::file_type::not_found) {
        return {HistoryState::Waiting, std::nullopt, historyCannotExamine(file_, error.message()), error.message(), {}};
    }
    if (link.type() == fs::file_type::not_found) return create({});
    const fs::file_status target = fs::status(file_, error);
    std::optional<HistoryReason> place;
    if (target.type() == fs::file_type::not_found)
        place = HistoryReason::LinkTargetGone;
    else if (target.type() == fs::file_type::directory)
        place = HistoryReason::FolderInPlace;
    else if (target.type() != fs::file_type::regular)
        place = HistoryReason::NotAFile;
    else if (link.type() == fs::file_type::symlink && fs::file_size(file_, error) == 0 && !error)
        place = HistoryReason::LinkTargetEmpty;  // someone's file, not to be made a database
    if (place) {
        const std::string reason = historyReasonText(*place);
        return {HistoryState::Waiting, std::nullopt, historyCannotOpen(file_, reason), reason, {}};
    }
    return connectExisting(attempt, nowMs, utcOffsetMinutes);
}

HistoryStore::Connection HistoryStore::connectExisting(Attempt attempt, std::int64_t nowMs, int utcOffsetMinutes) {
    using Contents = Inspection::Contents;
    // Before SQLite replays anything into the file, a copy of it as it is: put back when what
    // comes out is not a good history. A copy left by a start cut short is that start's: the
    // replay it guarded is checked now.
    const std::optional<fs::path> stray = strayBeside(file_);
    const std::vector<fs::path> copies = recoveryCopiesBeside(file_);
    std::optional<fs::path> unreplayed;
    if (!copies.empty()) unreplayed = copies.front();
    if (stray && !unreplayed) {
        // The copy takes as much as the file; the replay may grow the file by what it replays.
        if (const auto missing = missingRoom(file_, sizeOf(file_) + sizeOf(*stray))) {
            return {HistoryState::Waiting,
                    std::nullopt,
                    historyNoRoomToCopy(file_, *stray, *missing, folderOf(file_)),
                    fullReason(),
                    {}};
        }
        auto made = makeRecoveryCopy(file_);
        if (!made.ok()) {
            const std::string reason = unreplayedCopyReason(*stray, made.failure().words());
            return {HistoryState::Waiting, std::nullopt, historyCannotOpen(file_, reason), reason, {}};
        }
        unreplayed = made.value();
    }
    auto opened = SqliteDatabase::open(file_, SqliteDatabase::Access::ReadWrite);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) {
        const std::string reason = historyReasonText(*failure);
        return {HistoryState::Waiting, std::nullopt, historyCannotOpen(file_, reason), reason, {}};
    }
    SqliteDatabase db = std::move(std::get<SqliteDatabase>(opened));
    // Settings that fail on this file (one that is not a database, say) tell what it holds.
    const auto settings = applyConnectionSettings(db);
    const Inspection found = settings ? failed(*settings)
                                      : inspect(db, unreplayed                  ? Check::Whole
                                                    : attempt == Attempt::First ? Check::SmallTables
                                                                                : Check::None);
    if (unreplayed && !goodAfterRecovery(found.contents)) {
        { SqliteDatabase closed = std::move(db); }
        return putBackUnreplayed(stray, *unreplayed, nowMs, utcOffsetMinutes);
    }
    // A good replay: the copies are done with. One that cannot be removed is checked again
    // at the next start and removed then.
    if (unreplayed) {
        for (const fs::path& copy : copies) static_cast<void>(removeRecoveryCopy(copy));
        static_cast<void>(removeRecoveryCopy(*unreplayed));
    }
    switch (found.contents) {
    case Contents::Unreadable:
        return {HistoryState::Waiting, std::nullopt, historyCannotRead(file_, found.reason), found.reason, {}};
    case Contents::Damaged:
        if (attempt == Attempt::Retry) return {HistoryState::Waiting, std::nullopt, {}, found.reason, {}};
        return setAsideAndCreate(found.reason, nowMs, utcOffsetMinutes);
    case Contents::Foreign:
        return {
            HistoryState::ReadOnly, std::nullopt, historyNotOurs(file_), historyReasonText(HistoryReason::NotOurs), {}};
    case Contents::Later: {
        std::optional<SqliteDatabase> reader;
        auto readOnly = SqliteDatabase::open(file_, SqliteDatabase::Access::ReadOnly);
        if (auto* opened = std::get_if<SqliteDatabase>(&readOnly)) reader = std::move(*opened);
        return {HistoryState::ReadOnly,
                std::move(reader),
                historyLaterVersion(file_),
                historyReasonText(HistoryReason::LaterVersion),
                {}};
    }
    case Contents::Empty:
    case Contents::Older:
    case Contents::Current: break;
    }
    // A step that would run out of room half-way is not begun: the file stays as it is.
    if (found.contents == Contents::Older) {
        if (const auto missing = missingRoom(file_, migrationRoom(file_, found.version))) {
            return {HistoryState::Waiting,
                    readerOfOlder(file_),
                    historyNoRoomToUpdate(file_, *missing, folderOf(file_)),
                    fullReason(),
                    {}};
        }
    }
    // A file another tool switched to WAL comes back to the rollback journal this program reads.
    // A file that refuses the switch refuses the write probe next, which says why.
    static_cast<void>(db.execute("PRAGMA journal_mode = DELETE"));
    auto failure = found.contents == Contents::Current ? probeWrite(db) : migrateHistory(db, found.version);
    if (failure) {
        const std::string reason = historyReasonText(*failure);
        std::optional<SqliteDatabase> reader;
        if (found.contents == Contents::Current) reader = std::move(db);
        if (found.contents == Contents::Older) reader = readerOfOlder(file_);
        const bool pastShown = reader.has_value();
        return {HistoryState::Waiting, std::move(reader), historyCannotWrite(file_, reason, pastShown), reason, {}};
    }
    return {HistoryState::Keeping, std::move(db), {}, {}, {}};
}

HistoryStore::Connection HistoryStore::create(const std::string& before) {
    auto opened = SqliteDatabase::open(file_, SqliteDatabase::Access::ReadWriteCreate);
    std::optional<SqlFailure> failure;
    if (auto* openFailure = std::get_if<SqlFailure>(&opened)) failure = std::move(*openFailure);
    if (!failure) failure = applyConnectionSettings(std::get<SqliteDatabase>(opened));
    if (!failure) failure = migrateHistory(std::get<SqliteDatabase>(opened), 0);
    if (failure) {
        const std::string reason = historyReasonText(*failure);
        return {HistoryState::Waiting, std::nullopt, before + historyCannotCreate(file_, reason), reason, {}};
    }
    return {HistoryState::Keeping, std::move(std::get<SqliteDatabase>(opened)), before, {}, {}};
}

HistoryStore::Connection HistoryStore::setAsideAndCreate(const std::string& damage, std::int64_t nowMs,
                                                         int utcOffsetMinutes) {
    const fs::path aside = freeDamagedName(file_, nowMs, utcOffsetMinutes);
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        return {HistoryState::ReadOnly,
                std::nullopt,
                historyDamagedCannotRename(file_, damage, error.message()),
                damage,
                {}};
    }
    moveCompanions(aside);
    Connection created = create(historyDamagedSetAside(file_, damage, aside));
    created.setAside = aside;
    return created;
}

// A journal or WAL file left beside a file set aside belongs to it, not to the new history.
void HistoryStore::moveCompanions(const fs::path& aside) const {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(besideFile(file_, suffix), error))) {
            fs::rename(besideFile(file_, suffix), besideFile(aside, suffix), error);
        }
    }
}

// A replay a kill cut short (see recovery_copy.h), finished before anything else: a copy of
// ours with nothing at the file's name goes back there; one that is the file itself under a
// second name loses that name. A copy beside another file guards its replay: connectExisting
// checks the file and keeps one of the two.
std::optional<HistoryStore::Connection> HistoryStore::finishRecovery() {
    for (const fs::path& copy : recoveryCopiesBeside(file_)) {
        std::error_code error;
        const bool gone = fs::symlink_status(file_, error).type() == fs::file_type::not_found;
        Status finished;
        if (gone)
            finished = putRecoveryCopyBack(copy, file_);
        else if (identityOf(copy) == identityOf(file_))
            finished = removeRecoveryCopy(copy);
        if (!finished.ok() && (gone || fs::exists(fs::symlink_status(copy, error)))) {
            const std::string reason = historyReasonText(HistoryReason::CannotPutBack);
            return Connection{HistoryState::Waiting,
                              std::nullopt,
                              historyCopyCannotGoBack(file_, copy, finished.failure().words()),
                              reason,
                              {}};
        }
    }
    return std::nullopt;
}

// What SQLite made of the file with `stray` (or, with none, what a start cut short made of it)
// is no history of this program: it is set aside as a damaged file, and the copy made before
// the replay goes back in its place.
HistoryStore::Connection HistoryStore::putBackUnreplayed(const std::optional<fs::path>& stray,
                                                         const fs::path& unreplayed, std::int64_t nowMs,
                                                         int utcOffsetMinutes) {
    const fs::path aside = freeDamagedName(file_, nowMs, utcOffsetMinutes);
    std::error_code error;
    fs::rename(file_, aside, error);
    std::string failure = error ? error.message() : std::string();
    if (failure.empty()) {
        moveCompanions(aside);
        if (strayBeside(file_)) failure = std::make_error_code(std::errc::file_exists).message();
    }
    if (failure.empty()) {
        if (const Status putBack = putRecoveryCopyBack(unreplayed, file_); !putBack.ok())
            failure = putBack.failure().words();
    }
    if (!failure.empty()) {
        return {HistoryState::ReadOnly,
                std::nullopt,
                historyStrayCannotPutBack(file_, stray, unreplayed, failure),
                historyReasonText(HistoryReason::CannotPutBack),
                {}};
    }
    Connection restored = connectExisting(Attempt::First, nowMs, utcOffsetMinutes);
    restored.message = historyStraySetAside(file_, stray, aside) + restored.message;
    if (restored.setAside.empty()) restored.setAside = aside;
    return restored;
}

// This start's runs written to a file now set aside go to the new one too, before the others.
void HistoryStore::rewriteThisStartsRuns() {
    pending_.insert(pending_.begin(), std::make_move_iterator(written_.begin()),
                    std::make_move_iterator(written_.end()));
    written_.clear();
}

Status HistoryStore::setAsideDamaged(const FileIdentity& checked, const std::string& reason, std::int64_t nowMs,
                                     int utcOffsetMinutes) {
    if (!db_ || state_ == HistoryState::ReadOnly || opened_ != checked) return {};
    db_.reset();
    Connection connection = setAsideAndCreate(reason, nowMs, utcOffsetMinutes);
    const std::string message = connection.message;
    adopt(std::move(connection));
    rewriteThisStartsRuns();
    // The set-aside is the one message; runs the new file does not take yet wait and are
    // tried again at the next run's end.
    static_cast<void>(writePending());
    reported_ = true;
    return Failure(message);
}

void HistoryStore::adopt(Connection connection) {
    state_ = connection.state;
    db_ = std::move(connection.db);
    opened_ = db_ ? identityOf(file_) : std::nullopt;
    reason_ = std::move(connection.reason);
}

// A file replaced or moved away while open takes no more writes (SQLite refuses them, and
// they would not reach the path): what the path names now is opened as at the start, a damaged
// file there named by the end of the latest run. Returns the opening's message, if any.
Status HistoryStore::reopenIfReplaced() {
    if (!db_ || state_ == HistoryState::ReadOnly || identityOf(file_) == opened_) return {};
    db_.reset();
    written_.clear();  // they stay in the file that was open
    const RecordedRun& latest = pending_.back();
    Connection connection = connect(Attempt::First, endedMs(latest), latest.utcOffsetMinutes);
    Status opened = connection.message.empty() ? Status() : Failure(connection.message);
    adopt(std::move(connection));
    return opened;
}

Status HistoryStore::writePending() {
    if (state_ == HistoryState::ReadOnly || state_ == HistoryState::NotOpened) return {};
    if (pending_.empty()) return {};
    Status told = reopenIfReplaced();
    if (state_ == HistoryState::Waiting && (!db_ || db_->readOnly())) adopt(connect(Attempt::Retry, 0, 0));
    while (!pending_.empty() && db_ && state_ != HistoryState::ReadOnly) {
        const RecordedRun& run = pending_.front();
        auto failure = writeRun(*db_, run);
        if (failure && failure->isDamage() && told.ok()) {
            // The file turned out damaged where the start's check does not look: it is set
            // aside as a damaged file found at the start would be, named by the run's end.
            db_.reset();
            Connection connection = setAsideAndCreate(historyReasonText(*failure), endedMs(run), run.utcOffsetMinutes);
            told = Failure(connection.message);
            adopt(std::move(connection));
            rewriteThisStartsRuns();
            continue;
        }
        if (failure) {
            state_ = HistoryState::Waiting;
            reason_ = historyReasonText(*failure);
            break;
        }
        state_ = HistoryState::Keeping;
        written_.push_back(std::move(pending_.front()));
        pending_.erase(pending_.begin());
    }
    if (!told.ok()) return told;
    if (pending_.empty() || state_ == HistoryState::ReadOnly) return {};
    return Failure(historyRunNotSaved(file_, reason_));
}

}  // namespace yubimaru
