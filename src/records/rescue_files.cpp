#include "records/rescue_files.h"

#include <cstdio>
#include <utility>

#include "records/settings_format.h"

namespace yubimaru {
namespace {

constexpr std::string_view rescuePrefix = "Key.conf.unsaved-";

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// "YYYYMMDD-HHMMSS": digits only, so the names sort by time.
bool isStampText(std::string_view text) {
    if (text.size() != 15 || text[8] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> rescueFolder(std::string_view xdgStateHome, std::string_view home) {
    if (isAbsolute(xdgStateHome)) return std::filesystem::path(xdgStateHome) / "yubimaru";
    if (isAbsolute(home)) return std::filesystem::path(home) / ".local" / "state" / "yubimaru";
    return std::nullopt;
}

std::string rescueFileName(const LocalTime& time) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return std::string(rescuePrefix) + stamp;
}

RescueFiles::RescueFiles(std::filesystem::path folder, const TextCodec& codec, const FileAccess& files)
    : folder_(std::move(folder)), codec_(codec), files_(files) {}

std::variant<std::filesystem::path, RecordsError> RescueFiles::write(const Ranking& ranking, std::int16_t count,
                                                                     const LocalTime& now) const {
    const std::filesystem::path file = folder_ / rescueFileName(now);
    auto failed = [&](const RecordsError& error) {
        return RecordsError{"記録を「" + file.string() + "」にも残せません。" + error.message + "。"};
    };
    if (auto error = files_.makeFolders(folder_)) return failed(*error);
    auto written = files_.replaceFileContents(file, formatSettings(ranking.places(), count, codec_));
    if (const auto* error = std::get_if<RecordsError>(&written)) return failed(*error);
    return file;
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
