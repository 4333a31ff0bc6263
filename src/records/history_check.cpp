#include "records/history_check.h"

#include <sqlite3.h>

#include <utility>

#include "records/sqlite_database.h"

namespace yubimaru {

HistoryCheck::HistoryCheck(const std::filesystem::path& file) : thread_(&HistoryCheck::run, this, file) {}

HistoryCheck::~HistoryCheck() {
    stop_ = true;
    thread_.join();
}

void HistoryCheck::run(std::filesystem::path file) {
    const std::optional<FileIdentity> identity = identityOf(file);
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (identity && std::holds_alternative<SqliteDatabase>(opened)) {
        auto& db = std::get<SqliteDatabase>(opened);
        db.stopWhen(stop_);
        db.setBusyTimeout(2000);
        auto result = db.queryText("PRAGMA quick_check");
        if (const auto* failure = std::get_if<SqlFailure>(&result)) {
            if (failure->primary() == SQLITE_CORRUPT || failure->primary() == SQLITE_NOTADB) {
                damage_ = HistoryDamage{*identity, "中身が壊れています"};
            }
        } else if (std::get<std::string>(result) != "ok") {
            damage_ = HistoryDamage{*identity, "整合性の検査に失敗しました"};
        }
    }
    ended_ = true;
}

}  // namespace yubimaru
