#include "history/sqlite_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace yubimaru {
namespace {

SqlProblem problemOf(int code) {
    switch (code & 0xFF) {  // the primary result code, without its extension
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SqlProblem::Busy;
    case SQLITE_FULL: return SqlProblem::Full;
    case SQLITE_READONLY: return SqlProblem::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH: return SqlProblem::Denied;
    case SQLITE_CANTOPEN: return SqlProblem::CannotOpen;
    case SQLITE_NOTADB: return SqlProblem::NotADatabase;
    case SQLITE_CORRUPT: return SqlProblem::Corrupt;
    case SQLITE_IOERR: return SqlProblem::InputOutput;
    default: return SqlProblem::Other;
    }
}

// Whether the system's error behind a failed read or write is a full disk, a used-up quota or
// the file-size limit: SQLite reports these as SQLITE_FULL only where it writes the file itself;
// a journal that cannot grow, or a rollback that cannot finish, comes as SQLITE_IOERR.
bool noRoom(int systemError) {
    return systemError == static_cast<int>(std::errc::no_space_on_device) ||
           systemError == static_cast<int>(std::errc::file_too_large)
#ifdef EDQUOT
           || systemError == EDQUOT
#endif
        ;
}

SqlFailure failureOf(sqlite3* db, int code) {
    const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    SqlProblem problem = problemOf(db != nullptr ? sqlite3_extended_errcode(db) : code);
    if (problem == SqlProblem::InputOutput && db != nullptr && noRoom(sqlite3_system_errno(db))) {
        problem = SqlProblem::Full;
    }
    return SqlFailure{problem, text != nullptr ? text : ""};
}

// A ROLLBACK that fails needs nothing more: SQLite has then rolled the transaction back itself
// or the connection still holds it open, which closing the connection undoes, and the next
// BEGIN on it fails and is reported.
void rollBack(SqliteDatabase& db) { static_cast<void>(db.execute("ROLLBACK")); }

int lengthOf(std::string_view text) { return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size()); }

}  // namespace

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view value) {
    sqlite3_bind_text(statement_.get(), index, value.data(), lengthOf(value), SQLITE_TRANSIENT);
    return *this;
}

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(statement_.get()); }

std::variant<bool, SqlFailure> SqliteStatement::step() {
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    SqlFailure failure = failureOf(sqlite3_db_handle(statement_.get()), code);
    sqlite3_reset(statement_.get());
    return failure;
}

std::optional<SqlFailure> SqliteStatement::run() {
    auto stepped = step();
    if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
    while (std::get<bool>(stepped)) {
        stepped = step();
        if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
    }
    sqlite3_reset(statement_.get());
    return std::nullopt;
}

void SqliteStatement::reset() { sqlite3_reset(statement_.get()); }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_.get(), column); }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::string SqliteStatement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_.get(), column);
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                            : std::string();
}

void SqliteDatabase::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

std::variant<SqliteDatabase, SqlFailure> SqliteDatabase::open(const std::filesystem::path& file, Access access) {
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access) {
    case Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Access::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const std::u8string name = file.u8string();
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        SqlFailure failure = failureOf(db, code);
        sqlite3_close_v2(db);
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    // A file's schema may come from anyone: its triggers and views may not call functions with
    // side effects.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return SqliteDatabase(db);
}

SqlFailure SqliteDatabase::failure(int code) const { return failureOf(db_.get(), code); }

std::variant<SqliteStatement, SqlFailure> SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(db_.get(), sql.data(), lengthOf(sql), &statement, nullptr);
    if (code != SQLITE_OK) return failure(code);
    return SqliteStatement(statement);
}

std::optional<SqlFailure> SqliteDatabase::execute(const char* sql) {
    const int code = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(code);
    return std::nullopt;
}

std::variant<std::int64_t, SqlFailure> SqliteDatabase::queryInteger(std::string_view sql) {
    auto prepared = prepare(sql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    auto stepped = statement.step();
    if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
    return std::get<bool>(stepped) ? statement.integer(0) : 0;
}

std::variant<std::string, SqlFailure> SqliteDatabase::queryText(std::string_view sql) {
    auto prepared = prepare(sql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    auto stepped = statement.step();
    if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
    return std::get<bool>(stepped) ? statement.text(0) : std::string();
}

bool SqliteDatabase::readOnly() const { return sqlite3_db_readonly(db_.get(), "main") == 1; }

void SqliteDatabase::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_.get(), milliseconds); }

void SqliteDatabase::stopWhen(const std::atomic<bool>& stop) {
    const auto stopped = [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; };
    sqlite3_progress_handler(db_.get(), 1000, stopped, const_cast<std::atomic<bool>*>(&stop));
}

std::variant<SqliteTransaction, SqlFailure> SqliteTransaction::begin(SqliteDatabase& db, Kind kind) {
    if (auto failure = db.execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN")) return std::move(*failure);
    return SqliteTransaction(db);
}

SqliteTransaction::~SqliteTransaction() {
    if (db_ != nullptr) rollBack(*db_);
}

std::optional<SqlFailure> SqliteTransaction::commit() {
    auto failure = db_->execute("COMMIT");
    if (failure) {
        // A COMMIT that failed (a full disk, an I/O error) may leave the transaction open;
        // rolling it back here leaves the file as it was before BEGIN.
        rollBack(*db_);
    }
    db_ = nullptr;
    return failure;
}

}  // namespace yubimaru
