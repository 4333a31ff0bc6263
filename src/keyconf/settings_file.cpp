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

Expected<SettingsData> SettingsFile::read(FileContent& content) const {
    auto result = files_.readSmallFile(file_, maxFileSize);
    if (!result.ok()) return result.failure().reworded(fileName(file_) + "を" + result.failure().words() + "。");
    content = std::move(result).value();
    auto parsed = parseSettings(content.bytes, codec_);
    if (!parsed.ok())
        return parsed.failure().reworded(fileName(file_) + "を読み込めません。" + parsed.failure().words());
    return parsed;
}

Expected<std::int16_t> SettingsFile::load(Ranking& ranking) {
    FileContent content;
    auto data = read(content);
    if (!data.ok()) return data.failure();
    const SettingsData& settings = data.value();
    known_ = Version{std::move(content.bytes), settings.places};
    ranking.places() = settings.places;
    return settings.count;
}

Status SettingsFile::save(const Ranking& ranking, std::string_view countText) {
    std::string text = formatSettings(ranking.places(), parseCount(countText), codec_);
    auto written = files_.replaceFileContents(file_, text);
    if (!written.ok()) {
        return written.failure().reworded(fileName(file_) + "を保存できません。" + written.failure().words() +
                                          "。前の内容はそのまま残っています。");
    }
    auto places = parseSettings(text, codec_);
    known_ = Version{std::move(text), places.value().places};
    return {};
}

Expected<std::optional<SettingsFile::Version>> SettingsFile::changedVersion() {
    if (!known_) return std::nullopt;
    // The bytes are compared even when the stamp is the same: an edit in place to the same size
    // keeps the inode, and the time need not move (a coarse clock, a tool that puts it back).
    // The file is a few hundred bytes.
    if (!files_.stamp(file_)) return std::nullopt;
    FileContent content;
    auto data = read(content);
    if (!data.ok()) {
        return data.failure().reworded(data.failure().words() +
                                       "ほかで書き換えられたこのファイルには、上書きせずにおきます。");
    }
    // Rewritten with the same bytes (a copy put back, a touch): nothing to merge.
    if (content.bytes == known_->bytes) return std::nullopt;
    return Version{std::move(content.bytes), data.value().places};
}

Expected<SettingsFile::SaveOutcome> SettingsFile::saveMergingChanges(Ranking& ranking, std::string_view countText,
                                                                     std::optional<int>& record) {
    auto changed = changedVersion();
    if (!changed.ok()) return changed.failure();
    auto& theirs = changed.value();
    if (theirs) {
        // Ours as the file would give them back, so an entry compares equal to its stored self.
        const auto ours = parseSettings(formatSettings(ranking.places(), 0, codec_), codec_);
        const MergedPlaces merged = mergePlaces(ours.value().places, record, known_->places, theirs->places);
        ranking.replacePlaces(merged.places);
        record = merged.recordPlace;
        // The ranking holds the changed file's places now: should the write fail, the next save
        // merges only what changes after this.
        known_ = std::move(*theirs);
    }
    if (const Status saved = save(ranking, countText); !saved.ok()) return saved.failure();
    return theirs ? SaveOutcome::Merged : SaveOutcome::Written;
}

void SettingsFile::removeLeftovers() const { files_.removeLeftovers(file_); }

}  // namespace yubimaru
