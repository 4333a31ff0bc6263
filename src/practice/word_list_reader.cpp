#include "practice/word_list_reader.h"

#include <string>

#include "practice/kana_spelling.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Far above the shipped list (a few kilobytes); a larger file is not a word list.
constexpr std::size_t maxFileSize = 4 << 20;

Failure lineError(int line, std::string_view why) {
    return Failure("ことばの一覧の" + std::to_string(line) + "行目" + std::string(why));
}

}  // namespace

Expected<WordList> parseWordList(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    WordList words;
    int lineNumber = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (hiraganaCharacters(line).empty() && !line.empty())
            return lineError(lineNumber, "が UTF-8 ではありません。");
        if (line.empty() || line.starts_with('#')) continue;
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
            return lineError(lineNumber, "が「かな、タブ、書き方」の形ではありません。");
        }
        const std::string_view kana = line.substr(0, tab);
        const std::string_view written = line.substr(tab + 1);
        if (kana.empty() || written.empty()) return lineError(lineNumber, "に、かなか書き方がありません。");
        if (!RomajiJudge::forQuestion(kana)) {
            return lineError(lineNumber, "の「" + std::string(kana) + "」は、ローマ字で打てるかなではありません。");
        }
        words.push_back({std::string(kana), std::string(written)});
    }
    if (words.empty()) return Failure("ことばの一覧に、ことばが一つもありません。");
    return words;
}

Expected<WordList> readWordList(const std::filesystem::path& file, const FileAccess& files) {
    const std::string name = "「" + file.string() + "」";
    auto read = files.readSmallFile(file, maxFileSize);
    if (!read.ok()) return read.failure().reworded("ことばの一覧" + name + "を" + read.failure().words() + "。");
    auto parsed = parseWordList(read.value().bytes);
    // The reader's words say it is the word list, and where.
    if (!parsed.ok()) return parsed.failure().reworded(name + "を読み込めません。" + parsed.failure().words());
    return parsed;
}

}  // namespace yubimaru
