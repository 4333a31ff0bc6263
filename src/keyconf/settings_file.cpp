#include "keyconf/settings_file.h"

#include <utility>

#include "common/number_format.h"
#include "keyconf/ranking_merge.h"
#include "keyconf/settings_format.h"

namespace yubimaru {
namespace {

// Far above any real "Key.conf" (a few hundred bytes), low enough that a wrong file in
// its place cannot exhaust the memory.
constexpr std::size_t maxFileSize = 1 << 20;

std::string fileName(const std::filesystem::path& file) { return "設定ファイル「" + file.string() + "」"; }

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path file, const TextCodec& codec, const FileAccess& files)
    : file_(std::move(file)), codec_(codec), files_(files) {}

Result<SettingsData> SettingsFile::read(FileContent& content) const {
    auto result = files_.readSmallFile(file_, maxFileSize);
    if (const auto* failure = std::get_if<RecordsError>(&result)) {
        return RecordsError{fileName(file_) + "を" + failure->message + "。"};
    }
    content = std::move(std::get<FileContent>(result));
    auto parsed = parseSettings(content.bytes, codec_);
    if (const auto* error = std::get_if<RecordsError>(&parsed)) {
        return RecordsError{fileName(file_) + "を読み込めません。" + error->message};
    }
    return std::get<SettingsData>(parsed);
}

Result<std::int16_t> SettingsFile::load(Ranking& ranking) {
    FileContent content;
    auto data = read(content);
    if (auto* error = std::get_if<RecordsError>(&data)) return std::move(*error);
    const SettingsData& settings = std::get<SettingsData>(data);
    known_ = Version{std::move(content.bytes), settings.places};
    ranking.places() = settings.places;
    return settings.count;
}

std::optional<RecordsError> SettingsFile::save(const Ranking& ranking, std::string_view countText) {
    std::string text = formatSettings(ranking.places(), parseCount(countText), codec_);
    auto written = files_.replaceFileContents(file_, text);
    if (const auto* failure = std::get_if<RecordsError>(&written)) {
        return RecordsError{fileName(file_) + "を保存できません。" + failure->message +
                            "。前の内容はそのまま残っています。"};
    }
    auto places = parseSettings(text, codec_);
    known_ = Version{std::move(text), std::get<SettingsData>(places).places};
    return std::nullopt;
}

Result<std::optional<SettingsFile::Version>> SettingsFile::changedVersion() {
    if (!known_) return std::nullopt;
    // The bytes are compared even when the stamp is the same: an edit in place to the same size
    // keeps the inode, and the time need not move (a coarse clock, a tool that puts it back).
    // The file is a few hundred bytes.
    if (!files_.stamp(file_)) return std::nullopt;
    FileContent content;
    auto data = read(content);
    if (const auto* error = std::get_if<RecordsError>(&data)) {
        return RecordsError{error->message + "ほかで書き換えられたこのファイルには、上書きせずにおきます。"};
    }
    // Rewritten with the same bytes (a copy put back, a touch): nothing to merge.
    if (content.bytes == known_->bytes) return std::nullopt;
    return Version{std::move(content.bytes), std::get<SettingsData>(data).places};
}

Result<SettingsFile::SaveOutcome> SettingsFile::saveMergingChanges(Ranking& ranking, std::string_view countText,
                                                                   std::optional<int>& record) {
    auto changed = changedVersion();
    if (auto* error = std::get_if<RecordsError>(&changed)) return std::move(*error);
    auto& theirs = std::get<std::optional<Version>>(changed);
    if (theirs) {
        // Ours as the file would give them back, so an entry compares equal to its stored self.
        const auto ours = parseSettings(formatSettings(ranking.places(), 0, codec_), codec_);
        const MergedPlaces merged =
            mergePlaces(std::get<SettingsData>(ours).places, record, known_->places, theirs->places);
        ranking.replacePlaces(merged.places);
        record = merged.recordPlace;
        // The ranking holds the changed file's places now: should the write fail, the next save
        // merges only what changes after this.
        known_ = std::move(*theirs);
    }
    if (auto failure = save(ranking, countText)) return std::move(*failure);
    return theirs ? SaveOutcome::Merged : SaveOutcome::Written;
}

void SettingsFile::removeLeftovers() const { files_.removeLeftovers(file_); }

}  // namespace yubimaru
