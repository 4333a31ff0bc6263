#include "keyconf/key_conf_keeper.h"

#include <algorithm>
#include <utility>

#include "common/number_format.h"
#include "keyconf/settings_format.h"

namespace yubimaru {
namespace {

constexpr const char* mergedMessage = "「Key.conf」がほかで書き換えられていたので、両方の記録を合わせて保存しました。";

bool samePlaces(const Ranking::Places& a, const Ranking::Places& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const RankEntry& x, const RankEntry& y) { return x.name == y.name && x.time == y.time; });
}

}  // namespace

std::optional<std::string> KeyConfKeeper::Saved::message() const {
    if (!written.ok()) return written.failure().words();
    if (merged) return std::string(mergedMessage);
    return std::nullopt;
}

KeyConfKeeper::KeyConfKeeper(std::filesystem::path file, const TextCodec& codec, const FileAccess& files,
                             std::optional<std::filesystem::path> rescueFolder)
    : codec_(codec), settings_(std::move(file), codec, files) {
    if (rescueFolder) rescueFiles_.emplace(std::move(*rescueFolder), codec, files);
}

Expected<std::int16_t> KeyConfKeeper::load() {
    // No other program can be saving here now: what lies beside the file is left over.
    settings_.removeLeftovers();
    auto loaded = settings_.load(ranking_);
    loaded_ = loaded.ok();
    return loaded;
}

KeyConfKeeper::Saved KeyConfKeeper::recordTime(double seconds, std::string_view countText) {
    const auto place = ranking_.insertTime(seconds);
    if (!place) return {};
    unnamedRecord_ = UnnamedRecord{*place, false};
    return write(countText);
}

std::optional<int> KeyConfKeeper::askName() {
    if (!unnamedRecord_) return std::nullopt;
    unnamedRecord_->nameAsked = true;
    return unnamedRecord_->place;
}

std::optional<int> KeyConfKeeper::placeAsked() const {
    if (!unnamedRecord_ || !unnamedRecord_->nameAsked) return std::nullopt;
    return unnamedRecord_->place;
}

std::optional<KeyConfKeeper::Named> KeyConfKeeper::nameRecord(std::string_view typed, std::string_view countText) {
    const auto place = placeAsked();
    if (!place) return std::nullopt;
    ranking_.setName(*place, storedName(typed, codec_));
    // The record follows its entry through a merge in the write, and then has its name.
    Named named{std::nullopt, write(countText)};
    if (unnamedRecord_) named.place = unnamedRecord_->place;
    unnamedRecord_.reset();
    return named;
}

KeyConfKeeper::Saved KeyConfKeeper::clear(std::string_view countText) {
    ranking_.clear();
    // The record awaiting its name is gone with the table.
    unnamedRecord_.reset();
    return write(countText);
}

KeyConfKeeper::Saved KeyConfKeeper::save(std::string_view countText) { return write(countText); }

KeyConfKeeper::LastSave KeyConfKeeper::saveAsTheProgramEnds(std::string_view countText, std::string_view typedName) {
    if (!loaded_) return {};
    if (const auto place = placeAsked()) ranking_.setName(*place, storedName(typedName, codec_));
    const Saved saved = write(countText);
    LastSave last{saved.written.ok(), false, saved.merged, {}};
    if (auto message = saved.message()) last.said.push_back(std::move(*message));
    return last;
}

KeyConfKeeper::LastSave KeyConfKeeper::saveOrRescue(std::string_view countText, std::string_view typedName,
                                                    const LocalTime& now) {
    LastSave last = saveAsTheProgramEnds(countText, typedName);
    if (loaded_ && !last.saved) rescue(parseCount(countText), now, last);
    return last;
}

void KeyConfKeeper::rescue(std::int16_t count, const LocalTime& now, LastSave& last) const {
    if (!rescueFiles_) {
        last.said.emplace_back("HOME が設定されていないため、保存できなかった記録を残す場所がありません。");
        return;
    }
    const auto written = rescueFiles_->write(ranking_, count, now);
    if (!written.ok()) {
        last.said.push_back(written.failure().words());
        return;
    }
    last.rescued = true;
    last.said.push_back("保存できなかった記録を「" + written.value().string() +
                        "」に残しました（「Key.conf」と同じ形式です）。");
}

std::optional<std::string> KeyConfKeeper::rescueFilesMessage() const {
    if (!rescueFiles_) return std::nullopt;
    const auto found = rescueFiles_->list();
    if (found.empty()) return std::nullopt;
    return rescueFilesNotice(found, rescueFiles_->folder());
}

// Every write first merges what was changed in the file behind the program. The record awaiting
// its name follows its entry through a merge, or is gone when the entry fell out of the ten; so
// it does when the write then fails, since the ranking holds the merged places all the same.
KeyConfKeeper::Saved KeyConfKeeper::write(std::string_view countText) {
    if (!loaded_) return {Failure("「Key.conf」を読み込めなかったので、書き込みません。"), false};
    std::optional<int> record;
    if (unnamedRecord_) record = unnamedRecord_->place;
    const Ranking::Places before = ranking_.places();
    auto outcome = settings_.saveMergingChanges(ranking_, countText, record);
    Saved saved;
    if (!outcome.ok()) {
        saved.written = outcome.failure();
        saved.merged = !samePlaces(before, ranking_.places());
    } else {
        saved.merged = outcome.value() == SettingsFile::SaveOutcome::Merged;
    }
    if (unnamedRecord_) {
        if (record) {
            unnamedRecord_->place = *record;
        } else {
            unnamedRecord_.reset();
        }
    }
    return saved;
}

}  // namespace yubimaru
