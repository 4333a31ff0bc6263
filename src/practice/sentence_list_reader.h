#pragma once
// Reads the sentence list ("sentences.txt"): UTF-8, one sentence a line, cut into parts by single
// ASCII spaces. A part "書いた|かいた" is a written part with its reading; a part without "|" is
// plain kana (、 。 ー too), typed as written; a part "「|" has an empty reading: shown and passed
// over. Lines that start with # and empty lines are skipped; lines may end with LF or CR LF, and
// the file may start with a byte order mark.

#include <filesystem>
#include <string_view>

#include "common/failure.h"
#include "common/file_access.h"
#include "practice/sentence.h"

namespace yubimaru {

// The sentences of `bytes` in their order. Bytes that are not UTF-8, an empty part, a part with
// more than one "|" or nothing written before it, a reading (or plain part) the judge cannot ask
// (kanji, letters, ゐ, ...), a sentence with nothing to type or a list without a sentence make it
// unreadable: the error says which line and why, without the file's name.
Expected<SentenceList> parseSentenceList(std::string_view bytes);

// The sentences of the list in `file`; its errors name the file and say why it cannot be used:
// it cannot be read, or parseSentenceList refuses it.
Expected<SentenceList> readSentenceList(const std::filesystem::path& file, const FileAccess& files);

}  // namespace yubimaru
