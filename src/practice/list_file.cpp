#include "practice/list_file.h"

#include "practice/kana_spelling.h"

namespace yubimaru {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Far above the shipped lists (some tens of kilobytes); a larger file is not a list.
constexpr std::size_t maxFileSize = 4 << 20;

std::string fileName(const std::filesystem::path& file) { return "「" + file.string() + "」"; }

}  // namespace

Expected<std::vector<ListLine>> entryLines(std::string_view bytes, std::string_view list) {
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    std::vector<ListLine> lines;
    int number = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (hiraganaCharacters(line).empty() && !line.empty())
            return listLineError(list, number, "が UTF-8 ではありません。");
        if (line.empty() || line.starts_with('#')) continue;
        lines.push_back({number, line});
    }
    return lines;
}

Failure listLineError(std::string_view list, int line, std::string_view why) {
    return Failure(std::string(list) + "の" + std::to_string(line) + "行目" + std::string(why));
}

Expected<std::string> readListFile(const std::filesystem::path& file, const FileAccess& files, std::string_view list) {
    auto read = files.readSmallFile(file, maxFileSize);
    if (!read.ok()) {
        return read.failure().reworded(std::string(list) + fileName(file) + "を" + read.failure().words() + "。");
    }
    return std::move(read.value().bytes);
}

Failure unreadableList(const std::filesystem::path& file, const Failure& failure) {
    // The parse's words say which list it is, and where.
    return failure.reworded(fileName(file) + "を読み込めません。" + failure.words());
}

}  // namespace yubimaru
