#pragma once
// The readings of a learner's text from MeCab with the IPA dictionary in UTF-8 (Debian's
// libmecab2 and mecab-ipadic-utf8). The library is loaded by name when the first text is read,
// not linked, so the program starts as fast without it and runs where it is missing.

#include <memory>
#include <string>

#include "common/failure.h"
#include "owntext/reading_analyser.h"

namespace yubimaru {

// Where MeCab and its dictionary are; a test names a library that is not there.
struct MecabPlace {
    std::string library = "libmecab.so.2";
    std::string dictionary = "/var/lib/mecab/dic/ipadic-utf8";
};

// The words that tell the learner what is missing.
inline constexpr const char* mecabMissing = "読みを自動で付けるには mecab-ipadic-utf8 が必要です";

// An analyser over MeCab; fails with mecabMissing when the library, its functions or a UTF-8
// dictionary cannot be had. Each analyser is for one thread.
Expected<std::unique_ptr<ReadingAnalyser>> loadMecab(const MecabPlace& place = {});

}  // namespace yubimaru
