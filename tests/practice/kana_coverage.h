#pragma once
// Whether the readings of a shipped list drill every kana the questions practise.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "practice/kana_spelling.h"
#include "practice/kana_walk.h"

namespace yubimaru::testing {

// What none of `readings` holds: each kana of the walk (the contracted sounds too), っ before a
// k, s, t and p sound, ん before a vowel, a y and an n (by the next kana's first spelling), and
// each of `marks`. Named as "きゃ", "っ before k", "ー"; empty when all are there.
inline std::vector<std::string> kanaNotCovered(const std::vector<std::string>& readings,
                                               std::initializer_list<std::string_view> marks) {
    std::vector<std::vector<std::string>> kana;
    kana.reserve(readings.size());
    for (const std::string& reading : readings) kana.push_back(hiraganaCharacters(reading));
    const auto holds = [&](const std::vector<std::string>& wanted) {
        return std::any_of(kana.begin(), kana.end(), [&](const std::vector<std::string>& one) {
            return std::search(one.begin(), one.end(), wanted.begin(), wanted.end()) != one.end();
        });
    };
    const auto holdsBefore = [&](const std::string& first, std::string_view letters) {
        return std::any_of(kana.begin(), kana.end(), [&](const std::vector<std::string>& one) {
            for (std::size_t i = 0; i + 1 < one.size(); ++i) {
                if (one[i] != first) continue;
                const auto next = spellingsOf(one[i + 1]);
                if (!next.empty() && letters.find(next[0][0]) != std::string_view::npos) return true;
            }
            return false;
        });
    };

    std::vector<std::string> missing;
    for (const std::string_view walked : kanaWalk()) {
        if (!holds(hiraganaCharacters(walked))) missing.emplace_back(walked);
    }
    const struct {
        const char* kana;
        const char* letters;
    } places[] = {
        {"っ", "k"}, {"っ", "s"}, {"っ", "t"}, {"っ", "p"}, {"ん", "aiueo"}, {"ん", "y"}, {"ん", "n"},
    };
    for (const auto& place : places) {
        if (!holdsBefore(place.kana, place.letters))
            missing.push_back(std::string(place.kana) + " before " + place.letters);
    }
    for (const std::string_view mark : marks) {
        if (!holds({std::string(mark)})) missing.emplace_back(mark);
    }
    return missing;
}

}  // namespace yubimaru::testing
