#pragma once
// The kinds of run the drill offers.

namespace yubimaru {

enum class PracticeMode {
    Sequential,  // "練習モード": the 39 keys in practiceOrder, untimed
    Timed,       // "実践モード": the question count's number of random keys, timed, ranked
    WeakKeys,    // "苦手克服": like a timed run, but keys weighted by how weak they are; never ranked
};

}  // namespace yubimaru
