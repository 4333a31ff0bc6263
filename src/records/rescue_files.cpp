#include "records/rescue_files.h"

#include <algorithm>
#include <utility>

#include "records/settings_format.h"

namespace yubimaru {
namespace {

constexpr std::string_view rescuePrefix = "Key.conf.unsaved-";

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYYMMDD-HHMMSS", or "YYYYMMDD-HHMMSS-N" for the Nth rescue of one second: digits only, so
// the names sort by time.
bool isStampText(std::string_view text) {
    if (text.size() < 15 || text[8] != '-' || !allDigits(text.substr(0, 8)) || !allDigits(text.substr(9, 6))) {
        return false;
    }
    return text.size() == 15 || (text[15] == '-' && allDigits(text.substr(16)));
}

// Two programs (two working folders) stopped in the same second each keep their own file.
constexpr int rescuesPerSecond = 100;

}  // namespace

std::optional<std::filesystem::path> rescueFolder(std::string_view xdgStateHome, std::string_view home) {
    if (isAbsolute(xdgStateHome)) return std::filesystem::path(xdgStateHome) / "yubimaru";
    if (isAbsolute(home)) return std::filesystem::path(home) / ".local" / "state" / "yubimaru";
    return std::nullopt;
}

RescueFiles::RescueFiles(std::filesystem::path folder, const TextCodec& codec, const FileAccess& files)
    : folder_(std::move(folder)), codec_(codec), files_(files) {}

std::variant<std::filesystem::path, RecordsError> RescueFiles::write(const Ranking& ranking, std::int16_t count,
                                                                     const LocalTime& now) const {
    std::filesystem::path file = folder_ / setAsideName(rescuePrefix, now);
    auto failed = [&](const RecordsError& error) {
        return RecordsError{"記録を「" + file.string() + "」にも残せません。" + error.message + "。"};
    };
    if (auto error = files_.makeFolders(folder_)) return failed(*error);
    const std::string bytes = formatSettings(ranking.places(), count, codec_);
    // A name already taken is never written over: the next number of the same second is tried.
    for (int n = 2;; ++n) {
        auto written = files_.createFile(file, bytes);
        if (std::holds_alternative<FileStamp>(written)) return file;
        if (n > rescuesPerSecond || !files_.stamp(file)) return failed(std::get<RecordsError>(written));
        file = folder_ / setAsideName(rescuePrefix, now, n);
    }
}

std::vector<std::filesystem::path> RescueFiles::list() const {
    std::vector<std::filesystem::path> found;
    for (const std::string& name : files_.fileNames(folder_)) {
        const std::string_view view(name);
        if (view.substr(0, rescuePrefix.size()) == rescuePrefix && isStampText(view.substr(rescuePrefix.size()))) {
            found.push_back(folder_ / name);
        }
    }
    return found;
}

}  // namespace yubimaru
