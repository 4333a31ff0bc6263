#pragma once
// Judges the romaji typed for one question (a kana or a word) key by key, by the keys' places:
// a press is a hit when its key continues some accepted spelling of the rest of the question
// (kana_spelling.h), so the learner may mix spellings freely within a word. It also guides: the
// spelling the learner is on, and for what is still untyped the table's first spelling.
//
// The question is turned, once, into every way of spelling each stretch of it (a kana, a
// contracted sound, or っ / ん joined to the kana after it); the judge then follows the
// stretches the typed keys could be in, so a press costs a pass over a handful of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/keyboard_model.h"

namespace yubimaru {

class RomajiJudge {
public:
    // The judge of `question` (UTF-8: hiragana, katakana, ー, 、 and 。); none when it is
    // empty or holds a character the spelling table lacks.
    static std::optional<RomajiJudge> forQuestion(std::string_view question);
    // Whether forQuestion gives a judge for `question`, without preparing one: a list reader
    // checks every question this way, in a fraction of the time.
    static bool canAsk(std::string_view question);

    // Whether pressing `key` now continues an accepted spelling of the rest of the question.
    bool accepts(KeyIndex key) const;
    // Takes `key` when it is accepted and says so; a key that is not changes nothing.
    bool press(KeyIndex key);

    // Every kana of the question has been typed.
    bool answered() const { return answered_; }
    // The key the guide shows next; 0 once answered.
    KeyIndex nextKey() const;
    // Which kana of the question (0 for the first) the next key belongs to; the question's
    // length once answered.
    int nextPlace() const;
    // The romaji typed so far, lower case ("gakk").
    const std::string& typed() const { return typed_; }
    // The rest of the spelling the guide follows ("ou"); empty once answered.
    std::string rest() const;
    // The question's characters, katakana as hiragana.
    const std::vector<std::string>& kana() const { return kana_; }

private:
    // One way to spell a stretch of the question, from kana `from` up to kana `to`.
    struct Stretch {
        std::string spelling;
        int from = 0;
        int to = 0;
        int restPlace = 0;  // the kana the keys after the first belong to (っ and ん joined to the next)
    };
    // A stretch the typed keys may be in, and how many of its letters are typed.
    struct Position {
        int stretch = 0;
        int typed = 0;
        bool operator==(const Position&) const = default;
    };

    RomajiJudge() = default;
    static bool allSpelled(const std::vector<std::string>& kana);
    void addStretches(int from);
    void addUnits(int from, std::vector<Stretch>& out) const;
    void enter(int place, std::vector<Position>& into) const;

    std::vector<std::string> kana_;
    std::vector<Stretch> stretches_;   // grouped by `from`, each group in the guide's order
    std::vector<int> firstStretch_;    // where kana i's group starts; one more entry for the end
    std::vector<std::string> guided_;  // from kana i to the end, as the guide spells it
    std::vector<Position> positions_;  // where the typed keys may be, in the guide's order
    std::vector<Position> scratch_;
    std::string typed_;
    bool answered_ = false;
};

}  // namespace yubimaru
