#include "practice/romaji_judge.h"

#include <algorithm>

#include "practice/kana_spelling.h"

namespace yubimaru {
namespace {

// The letter key k types in romaji, lower case; 0 for no drill key.
char romajiOf(KeyIndex k) {
    const std::string c = charOfKey(k);
    if (c.empty()) return 0;
    return c[0] >= 'A' && c[0] <= 'Z' ? static_cast<char>(c[0] - 'A' + 'a') : c[0];
}

KeyIndex keyOfRomaji(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return keyOfChar(std::string_view(&upper, 1));
}

template <typename T>
void addOnce(std::vector<T>& into, const T& value) {
    if (std::find(into.begin(), into.end(), value) == into.end()) into.push_back(value);
}

}  // namespace

std::optional<RomajiJudge> RomajiJudge::forQuestion(std::string_view question) {
    RomajiJudge judge;
    judge.kana_ = hiraganaCharacters(question);
    if (!allSpelled(judge.kana_)) return std::nullopt;
    const int count = static_cast<int>(judge.kana_.size());
    for (int place = 0; place < count; ++place) {
        judge.firstStretch_.push_back(static_cast<int>(judge.stretches_.size()));
        judge.addStretches(place);
    }
    judge.firstStretch_.push_back(static_cast<int>(judge.stretches_.size()));
    judge.guided_.resize(judge.kana_.size() + 1);
    for (int place = count - 1; place >= 0; --place) {
        const Stretch& first = judge.stretches_[static_cast<std::size_t>(judge.firstStretch_[place])];
        judge.guided_[place] = first.spelling + judge.guided_[first.to];
    }
    judge.enter(0, judge.positions_);
    return judge;
}

bool RomajiJudge::canAsk(std::string_view question) { return allSpelled(hiraganaCharacters(question)); }

// Some kana, each in the spelling table.
bool RomajiJudge::allSpelled(const std::vector<std::string>& kana) {
    return !kana.empty() &&
           std::all_of(kana.begin(), kana.end(), [](const std::string& one) { return !spellingsOf(one).empty(); });
}

// The stretches that start at kana `from`: っ and ん joined to the kana after them first, as the
// guide prefers them, then the kana on its own.
void RomajiJudge::addStretches(int from) {
    const std::string& kana = kana_[from];
    const bool last = from + 1 == static_cast<int>(kana_.size());
    if (!last && (kana == "っ" || kana == "ん")) {
        std::vector<Stretch> next;
        addUnits(from + 1, next);
        for (const Stretch& unit : next) {
            const char first = unit.spelling.front();
            if (kana == "っ" ? doublesForSmallTsu(first) : singleNBefore(first)) {
                const char joined = kana == "っ" ? first : 'n';
                stretches_.push_back({joined + unit.spelling, from, unit.to, from + 1});
            }
        }
    }
    addUnits(from, stretches_);
}

// The table's spellings of what starts at kana `from`: a contracted sound first, then the
// kana alone.
void RomajiJudge::addUnits(int from, std::vector<Stretch>& out) const {
    if (from + 1 < static_cast<int>(kana_.size())) {
        for (const std::string_view spelling : spellingsOf(kana_[from] + kana_[from + 1])) {
            out.push_back({std::string(spelling), from, from + 2, from});
        }
    }
    for (const std::string_view spelling : spellingsOf(kana_[from])) {
        out.push_back({std::string(spelling), from, from + 1, from});
    }
}

void RomajiJudge::enter(int place, std::vector<Position>& into) const {
    for (int s = firstStretch_[place]; s < firstStretch_[place + 1]; ++s) addOnce(into, Position{s, 0});
}

bool RomajiJudge::accepts(KeyIndex key) const {
    const char c = romajiOf(key);
    if (c == 0) return false;
    return std::any_of(positions_.begin(), positions_.end(), [&](const Position& p) {
        return stretches_[static_cast<std::size_t>(p.stretch)].spelling[static_cast<std::size_t>(p.typed)] == c;
    });
}

bool RomajiJudge::press(KeyIndex key) {
    if (!accepts(key)) return false;
    const char c = romajiOf(key);
    const int end = static_cast<int>(kana_.size());
    bool reachedEnd = false;
    scratch_.clear();
    for (const Position& p : positions_) {
        const Stretch& stretch = stretches_[static_cast<std::size_t>(p.stretch)];
        if (stretch.spelling[static_cast<std::size_t>(p.typed)] != c) continue;
        if (p.typed + 1 < static_cast<int>(stretch.spelling.size())) {
            addOnce(scratch_, Position{p.stretch, p.typed + 1});
        } else if (stretch.to == end) {
            reachedEnd = true;
        } else {
            enter(stretch.to, scratch_);
        }
    }
    positions_.swap(scratch_);
    typed_ += c;
    if (reachedEnd) {
        answered_ = true;
        positions_.clear();
    }
    return true;
}

KeyIndex RomajiJudge::nextKey() const {
    if (answered_) return 0;
    const Position& p = positions_.front();
    return keyOfRomaji(stretches_[static_cast<std::size_t>(p.stretch)].spelling[static_cast<std::size_t>(p.typed)]);
}

int RomajiJudge::nextPlace() const {
    if (answered_) return static_cast<int>(kana_.size());
    const Position& p = positions_.front();
    const Stretch& stretch = stretches_[static_cast<std::size_t>(p.stretch)];
    return p.typed == 0 ? stretch.from : stretch.restPlace;
}

std::string RomajiJudge::rest() const {
    if (answered_) return {};
    const Position& p = positions_.front();
    const Stretch& stretch = stretches_[static_cast<std::size_t>(p.stretch)];
    return stretch.spelling.substr(static_cast<std::size_t>(p.typed)) + guided_[static_cast<std::size_t>(stretch.to)];
}

}  // namespace yubimaru
