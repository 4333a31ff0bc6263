#include "keyconf/rescue_files.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "keyconf/settings_format.h"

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

constexpr std::size_t namedAtMost = 10;

// Where a rescue file stands among the others: its second, then its number in that second (the
// first has none, and counts as 1), compared as a number of any length: by its digits without
// leading zeros, the shorter first.
std::tuple<std::string, std::size_t, std::string> rescueOrder(const std::filesystem::path& file) {
    const std::string stamp = file.filename().string().substr(rescuePrefix.size());
    std::string number = stamp.size() > 16 ? stamp.substr(16) : "1";
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    return {stamp.substr(0, 15), number.size(), number};
}

}  // namespace

std::optional<std::filesystem::path> rescueFolder(std::string_view xdgStateHome, std::string_view home) {
    if (isAbsolute(xdgStateHome)) return std::filesystem::path(xdgStateHome) / "yubimaru";
    if (isAbsolute(home)) return std::filesystem::path(home) / ".local" / "state" / "yubimaru";
    return std::nullopt;
}

RescueFiles::RescueFiles(std::filesystem::path folder, const TextCodec& codec, const FileAccess& files)
    : folder_(std::move(folder)), codec_(codec), files_(files) {}

Expected<std::filesystem::path> RescueFiles::write(const Ranking& ranking, std::int16_t count,
                                                   const LocalTime& now) const {
    std::filesystem::path file = folder_ / setAsideName(rescuePrefix, now);
    auto failed = [&](const Failure& failure) {
        return failure.reworded("記録を「" + file.string() + "」にも残せません。" + failure.words() + "。");
    };
    if (const Status made = files_.makeFolders(folder_); !made.ok()) return failed(made.failure());
    const std::string bytes = formatSettings(ranking.places(), count, codec_);
    // A name already taken is never written over: the next number of the same second is tried.
    for (int n = 2;; ++n) {
        auto written = files_.createFile(file, bytes);
        if (written.ok()) return file;
        if (n > rescuesPerSecond || !files_.stamp(file)) return failed(written.failure());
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
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return rescueOrder(a) < rescueOrder(b); });
    return found;
}

std::string rescueFilesNotice(const std::vector<std::filesystem::path>& found, const std::filesystem::path& folder) {
    if (found.size() <= namedAtMost) {
        std::string text =
            "「Key.conf」に保存できなかった記録を、次のファイルに残してあります（「Key.conf」と同じ形式です）。\n";
        for (const auto& file : found) text.append("\n").append(file.string());
        return text;
    }
    std::string text = "「Key.conf」に保存できなかった記録を、「" + folder.string() + "」の" +
                       std::to_string(found.size()) + "個のファイルに残してあります（「Key.conf」と同じ形式です）。\n";
    for (std::size_t i = 0; i < namedAtMost; ++i) text.append("\n").append(found[i].string());
    return text + "\n……ほか" + std::to_string(found.size() - namedAtMost) + "個";
}

}  // namespace yubimaru
