#include "history/history_messages.h"

#include <iterator>

namespace yubimaru {
namespace {

namespace fs = std::filesystem;

const std::string waitingEnd =
    "今回の記録はひとまず覚えておき、練習が終わるたびと終了するときに、もう一度保存を試みます。";
const std::string readOnlyEnd = "今回の記録は保存されず、終了すると失われます。";

std::string quoted(const fs::path& path) { return "「" + path.string() + "」"; }

std::string named(const fs::path& file) { return "記録ファイル" + quoted(file); }

// "記録ファイル「…」を開けません（reason）。" and what becomes of the runs.
std::string waiting(const fs::path& file, const char* failed, const std::string& reason,
                    const std::string& between = {}) {
    return named(file) + failed + "（" + reason + "）。" + between + waitingEnd;
}

// "記録ファイル「…」の横にあった「…」を読み込むと", or for a replay a start cut short,
// "記録ファイル「…」を前回の起動で読み込むと".
std::string replayed(const fs::path& file, const std::optional<fs::path>& stray) {
    if (!stray) return named(file) + "を前回の起動で読み込むと";
    return named(file) + "の横にあった" + quoted(stray->filename()) + "を読み込むと";
}

}  // namespace

std::string historyReasonText(HistoryReason reason) {
    switch (reason) {
    case HistoryReason::Damaged: return "中身が壊れています";
    case HistoryReason::TablesDiffer: return "この版の表と違うものがあります";
    case HistoryReason::CheckFailed: return "整合性の検査に失敗しました";
    case HistoryReason::LinkTargetGone: return "リンク先のファイルがありません";
    case HistoryReason::FolderInPlace: return "同じ名前のフォルダーがあります";
    case HistoryReason::NotAFile: return "普通のファイルではありません";
    case HistoryReason::LinkTargetEmpty: return "リンク先が空のファイルです";
    case HistoryReason::NotOurs: return "ゆびまるの記録ファイルではありません";
    case HistoryReason::LaterVersion: return "新しい版の記録ファイルです";
    case HistoryReason::CannotPutBack: return "記録ファイルを元に戻せません";
    }
    return {};
}

std::string historyReasonText(const SqlFailure& failure) {
    switch (failure.problem) {
    case SqlProblem::Full: return "ディスクがいっぱいです";
    case SqlProblem::Busy: return "ほかのプログラムが使っています";
    case SqlProblem::ReadOnly: return "書き込みが許されていません";
    case SqlProblem::Denied: return "許可がありません";
    case SqlProblem::CannotOpen: return "ファイルを開けないか、作れません";
    case SqlProblem::NotADatabase: return "データベースではありません";
    case SqlProblem::Corrupt: return historyReasonText(HistoryReason::Damaged);
    case SqlProblem::InputOutput: return "読み書きに失敗しました: " + failure.text;
    case SqlProblem::Other: break;
    }
    return failure.text;
}

std::string unreplayedCopyReason(const fs::path& stray, const std::string& error) {
    return quoted(stray.filename()) + "を読み込む前の写しを作れません: " + error;
}

std::string historyCannotExamine(const fs::path& file, const std::string& reason) {
    return waiting(file, "を調べられません", reason);
}

std::string historyCannotOpen(const fs::path& file, const std::string& reason) {
    return waiting(file, "を開けません", reason);
}

std::string historyCannotRead(const fs::path& file, const std::string& reason) {
    return waiting(file, "を読めません", reason);
}

std::string historyCannotWrite(const fs::path& file, const std::string& reason, bool pastShown) {
    return waiting(file, "に書き込めません", reason, pastShown ? "これまでの記録は表示できます。" : "");
}

std::string historyCannotCreate(const fs::path& file, const std::string& reason) {
    return waiting(file, "を作れません", reason);
}

std::string historyRunNotSaved(const fs::path& file, const std::string& reason) {
    return "今回の練習の記録を" + waiting(file, "に保存できません", reason);
}

std::string historyRunsLost(const fs::path& file, std::size_t count, const std::string& reason) {
    return named(file) + "に保存できないため、" + std::to_string(count) + "回分の練習の記録は失われます（" + reason +
           "）。";
}

std::string historyNoRoomToUpdate(const fs::path& file, std::uintmax_t missing, const fs::path& folder) {
    return named(file) + "を新しい版の形に書き換えるには、あと " + byteSizeText(missing) + " の空きが" +
           quoted(folder) + "に必要です。これまでの記録は表示できます。" + waitingEnd;
}

std::string historyNoRoomToCopy(const fs::path& file, const fs::path& stray, std::uintmax_t missing,
                                const fs::path& folder) {
    return named(file) + "の横にある" + quoted(stray.filename()) + "を読み込む前に写しを作るには、あと " +
           byteSizeText(missing) + " の空きが" + quoted(folder) + "に必要です。記録ファイルには手を加えません。" +
           waitingEnd;
}

std::string byteSizeText(std::uintmax_t bytes) {
    constexpr const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    std::size_t unit = 0;
    std::uintmax_t scale = 1;
    while (unit + 1 < std::size(units) && bytes > scale * 1000 - 1) {
        scale *= 1000;
        ++unit;
    }
    // Tenths below 10 of the unit, whole numbers above; never less than the bytes.
    const std::uintmax_t tenths = (bytes * 10 + scale - 1) / scale;
    std::string number = std::to_string(tenths / 10);
    if (unit > 0 && tenths < 100 && tenths % 10 != 0) number += "." + std::to_string(tenths % 10);
    if (unit > 0 && tenths >= 100) number = std::to_string((bytes + scale - 1) / scale);
    return number + " " + units[unit];
}

std::string historyNotOurs(const fs::path& file) {
    return quoted(file) + "はゆびまるの記録ファイルではないため、手を加えずに残します。" + readOnlyEnd +
           "このファイルを別の場所へ移すと、次の起動から新しい記録を始めます。";
}

std::string historyLaterVersion(const fs::path& file) {
    return named(file) +
           "は、このゆびまるより新しい版で作られています。これまでの記録は表示しますが、ファイルには書き込みません。" +
           readOnlyEnd;
}

std::string historyDamagedCannotRename(const fs::path& file, const std::string& damage, const std::string& error) {
    return named(file) + "は壊れていて読めません（" + damage + "）。別の名前に変えることもできないため（" + error +
           "）、ファイルには手を加えません。" + readOnlyEnd;
}

std::string historyStrayCannotPutBack(const fs::path& file, const std::optional<fs::path>& stray,
                                      const fs::path& unreplayed, const std::string& error) {
    return replayed(file, stray) + "記録が壊れましたが、読み込む前の写し" + quoted(unreplayed.filename()) +
           "を元に戻せません（" + error + "）。ファイルには手を加えません。" + readOnlyEnd;
}

std::string historyCopyCannotGoBack(const fs::path& file, const fs::path& copy, const std::string& error) {
    return named(file) + "は前回の起動で読み込みの途中に止まり、これまでの記録は" + quoted(copy.filename()) +
           "に残っていますが、元の名前に戻せません（" + error + "）。" + waitingEnd;
}

std::string historyDamagedSetAside(const fs::path& file, const std::string& damage, const fs::path& aside) {
    return named(file) + "は壊れていて読めません（" + damage + "）。手を加えずに" + quoted(aside.filename()) +
           "という名前に変えて同じフォルダーに残し、新しい記録ファイルで記録を始めます。";
}

std::string historyStraySetAside(const fs::path& file, const std::optional<fs::path>& stray, const fs::path& aside) {
    const std::string what =
        stray ? named(file) + "の横にあった" + quoted(stray->filename()) +
                    "はこの記録ファイルのものではなく、読み込むと記録が失われるため、"
              : named(file) + "は前回の起動で読み込みの途中に止まり、読み込んだ結果が記録として使えないため、";
    return what + "読み込んだ結果を" + quoted(aside.filename()) +
           "という名前で同じフォルダーに残し、読み込む前の記録ファイルを使います。";
}

Failure exportCannotReadHistory(const fs::path& file, const SqlFailure& failure) {
    return Failure("記録ファイル「" + file.string() + "」を読めません（" + failure.text + "）。");
}

Failure exportNotWritten(const fs::path& target, const std::string& reason) {
    return Failure("CSVファイル「" + target.string() + "」を書き出せません（" + reason +
                   "）。ファイルは作られていません。");
}

Failure exportNotWritten(const fs::path& target, const SqlFailure& failure) {
    return exportNotWritten(target, "記録ファイルを読めません: " + failure.text);
}

Failure exportCancelled() { return Failure("書き出しを取り消しました。", FailureCode::Cancelled); }

std::string historyUpdating() { return "記録を更新しています…"; }

std::string historyWaitingToEnd() {
    return "記録を更新しています。終わるのを待って、この回の記録を書き込んでから終了します。";
}

}  // namespace yubimaru
