#pragma once
// Reads the word list ("words.txt"): UTF-8, one word a line, its kana, a tab and its usual
// written form; lines that start with # and empty lines are skipped; lines may end with LF or
// CR LF, and the file may start with a byte order mark.

#include <filesystem>
#include <string_view>

#include "common/failure.h"
#include "common/file_access.h"
#include "practice/word_list.h"

namespace yubimaru {

// The words of `bytes` in their order. A line without its two parts, kana the judge cannot ask
// (kanji, letters, ゐ, ...), bytes that are not UTF-8 or a list without a word make it
// unreadable: the error says which line and why, without the file's name.
Expected<WordList> parseWordList(std::string_view bytes);

// The words of the list in `file`; its errors name the file and say why it cannot be used: it
// cannot be read, or parseWordList refuses it.
Expected<WordList> readWordList(const std::filesystem::path& file, const FileAccess& files);

}  // namespace yubimaru
