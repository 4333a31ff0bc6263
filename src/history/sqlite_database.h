#pragma once
// A thin owner of SQLite's C API: a connection, a prepared statement and a transaction, each
// released by its destructor. Nothing throws: every call that can fail returns its failure as
// an SqlFailure, which names the kind of failure (the caller decides by it whether a file is
// damaged, locked or full) and keeps SQLite's own words for it. Only this wrapper includes
// <sqlite3.h>.
//
// A connection and its statements belong to one thread at a time; statements must be
// destroyed before the connection that made them.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace yubimaru {

// SQLite's result codes, sorted by what the caller does about them.
enum class SqlProblem {
    Other,
    Busy,          // another connection holds a lock (SQLITE_BUSY, SQLITE_LOCKED)
    Full,          // the disk or the file-size limit is reached
    ReadOnly,      // the file or the connection may not be written
    Denied,        // the system refused access (SQLITE_PERM, SQLITE_AUTH)
    CannotOpen,    // the file cannot be opened or made
    NotADatabase,  // the file is not an SQLite database
    Corrupt,       // the file is damaged
    InputOutput,   // the system failed to read or write
};

struct SqlFailure {
    SqlProblem problem = SqlProblem::Other;
    std::string text;  // SQLite's own words

    // The file is not a database or is damaged: reading it again will not help.
    bool isDamage() const { return problem == SqlProblem::NotADatabase || problem == SqlProblem::Corrupt; }
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    // Parameters count from 1, as in SQL's "?" order. Binding a text copies it.
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::string_view value);
    // How many parameters the statement has.
    int parameterCount() const;

    // One step: true when a row is ready to read, false when the statement is done.
    [[nodiscard]] std::variant<bool, SqlFailure> step();
    // Steps a statement that returns no rows to its end.
    [[nodiscard]] std::optional<SqlFailure> run();
    // Makes the statement ready to run again; bound values stay.
    void reset();

    // Columns of the current row, counted from 0.
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    friend class SqliteDatabase;
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

class SqliteDatabase {
public:
    enum class Access {
        ReadOnly,         // never writes, never creates
        ReadWrite,        // the file must exist; SQLite falls back to reading when it may not write
        ReadWriteCreate,  // creates the file when missing
    };

    // Opens `file`. SQLite reads nothing yet: a file that is not a database is found out by
    // the first statement that reads it.
    [[nodiscard]] static std::variant<SqliteDatabase, SqlFailure> open(const std::filesystem::path& file,
                                                                       Access access);

    SqliteDatabase(SqliteDatabase&&) noexcept = default;
    SqliteDatabase& operator=(SqliteDatabase&&) noexcept = default;

    [[nodiscard]] std::variant<SqliteStatement, SqlFailure> prepare(std::string_view sql);
    // Runs one or more statements that return no rows.
    [[nodiscard]] std::optional<SqlFailure> execute(const char* sql);
    // The first column of the first row of a query that returns one integer (a PRAGMA).
    [[nodiscard]] std::variant<std::int64_t, SqlFailure> queryInteger(std::string_view sql);
    // The same for a query that returns a text.
    [[nodiscard]] std::variant<std::string, SqlFailure> queryText(std::string_view sql);

    // True when SQLite opened the file for reading only (it may not be written).
    bool readOnly() const;
    // How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
    void setBusyTimeout(int milliseconds);
    // Makes a running statement fail with SQLITE_INTERRUPT soon after `stop` turns true (set
    // from any thread); `stop` must outlive the connection.
    void stopWhen(const std::atomic<bool>& stop);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    SqlFailure failure(int code) const;
    std::unique_ptr<sqlite3, Closer> db_;
};

// A transaction that rolls back unless committed. BEGIN IMMEDIATE takes the write lock at
// once, so a locked file fails at the start rather than half-way.
class SqliteTransaction {
public:
    enum class Kind { Read, Write };
    [[nodiscard]] static std::variant<SqliteTransaction, SqlFailure> begin(SqliteDatabase& db, Kind kind);

    SqliteTransaction(SqliteTransaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    ~SqliteTransaction();

    [[nodiscard]] std::optional<SqlFailure> commit();

private:
    explicit SqliteTransaction(SqliteDatabase& db) : db_(&db) {}
    SqliteDatabase* db_;  // null once committed or rolled back
};

}  // namespace yubimaru
