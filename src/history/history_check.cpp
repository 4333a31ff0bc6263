#include "history/history_check.h"

#include <utility>

#include "history/history_messages.h"
#include "history/sqlite_database.h"

namespace yubimaru {

HistoryCheck::HistoryCheck(const std::filesystem::path& file) : thread_(&HistoryCheck::run, this, file) {}

HistoryCheck::~HistoryCheck() {
    stop_ = true;
    thread_.join();
}

void HistoryCheck::run(const std::filesystem::path& file) {
    const std::optional<FileIdentity> identity = identityOf(file);
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (identity && std::holds_alternative<SqliteDatabase>(opened)) {
        auto& db = std::get<SqliteDatabase>(opened);
        db.stopWhen(stop_);
        db.setBusyTimeout(2000);
        auto result = db.queryText("PRAGMA quick_check");
        if (const auto* failure = std::get_if<SqlFailure>(&result)) {
            if (failure->isDamage()) {
                damage_ = HistoryDamage{*identity, historyReasonText(HistoryReason::Damaged)};
            }
        } else if (std::get<std::string>(result) != "ok") {
            damage_ = HistoryDamage{*identity, historyReasonText(HistoryReason::CheckFailed)};
        }
    }
    ended_ = true;
}

}  // namespace yubimaru
