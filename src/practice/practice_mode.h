#pragma once
// The kinds of run the drill offers.

#include <string_view>

namespace yubimaru {

enum class PracticeMode {
    Sequential,  // "練習モード": the 39 keys in practiceOrder, untimed
    Timed,       // "実践モード": the question count's number of random keys, timed, ranked
    WeakKeys,    // "苦手克服": like a timed run, but keys weighted by how weak they are; never ranked
};

// The kind's short name, as the records show it and the CSV export writes it.
constexpr std::string_view modeName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::Sequential: return "練習";
    case PracticeMode::Timed: return "実践";
    case PracticeMode::WeakKeys: return "苦手克服";
    }
    return "実践";
}

}  // namespace yubimaru
