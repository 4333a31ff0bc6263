#include "records/settings_file.h"

#include <utility>

#include "common/number_format.h"
#include "records/settings_format.h"

namespace yubimaru {
namespace {

// Far above any real "Key.conf" (a few hundred bytes), low enough that a wrong file in
// its place cannot exhaust the memory.
constexpr std::size_t maxFileSize = 1 << 20;

std::string fileName(const std::filesystem::path& file) { return "設定ファイル「" + file.string() + "」"; }

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path file, const TextCodec& codec, const FileAccess& files)
    : file_(std::move(file)), codec_(codec), files_(files) {}

std::variant<std::int16_t, RecordsError> SettingsFile::load(Ranking& ranking) const {
    auto content = files_.readSmallFile(file_, maxFileSize);
    if (const auto* failure = std::get_if<RecordsError>(&content)) {
        return RecordsError{fileName(file_) + "を" + failure->message + "。"};
    }
    auto parsed = parseSettings(std::get<std::string>(content), codec_);
    if (const auto* error = std::get_if<RecordsError>(&parsed)) {
        return RecordsError{fileName(file_) + "を読み込めません。" + error->message};
    }
    const SettingsData& data = std::get<SettingsData>(parsed);
    ranking.places() = data.places;
    return data.count;
}

std::optional<RecordsError> SettingsFile::save(const Ranking& ranking, std::string_view countText) const {
    const std::string text = formatSettings(ranking.places(), parseCount(countText), codec_);
    if (auto failure = files_.replaceFileContents(file_, text)) {
        return RecordsError{fileName(file_) + "を保存できません。" + failure->message +
                            "。前の内容はそのまま残っています。"};
    }
    return std::nullopt;
}

void SettingsFile::removeLeftovers() const { files_.removeLeftovers(file_); }

}  // namespace yubimaru
