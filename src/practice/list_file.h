#pragma once
// What the word and sentence lists share: a UTF-8 text file of one entry a line, read whole.
// The file may start with a byte order mark, lines may end with LF or CR LF, and empty lines
// and lines that start with # are passed over. A list's errors name it ("ことばの一覧") and,
// when read from a file, the file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/file_access.h"

namespace yubimaru {

struct ListLine {
    int number = 0;         // 1 for the file's first line
    std::string_view text;  // without its line end
};

// The lines of `bytes` that hold an entry, in order. A line that is not UTF-8 makes the list
// unreadable: the error says which.
Expected<std::vector<ListLine>> entryLines(std::string_view bytes, std::string_view list);

// "<list>の3行目<why>": what is wrong with a line of the list.
Failure listLineError(std::string_view list, int line, std::string_view why);

// The bytes of the list in `file`, or why it cannot be read, naming the list and the file.
Expected<std::string> readListFile(const std::filesystem::path& file, const FileAccess& files, std::string_view list);

// `failure`, the list's parse refusing the bytes of `file`, with the file named.
Failure unreadableList(const std::filesystem::path& file, const Failure& failure);

}  // namespace yubimaru
