#include "practice/word_list_reader.h"

#include <string>

#include "practice/kana_spelling.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Far above the shipped list (a few kilobytes); a larger file is not a word list.
constexpr std::size_t maxFileSize = 4 << 20;

RecordsError lineError(int line, std::string_view why) {
    return RecordsError{"ことばの一覧の" + std::to_string(line) + "行目" + std::string(why)};
}

}  // namespace

Result<WordList> parseWordList(std::string_view bytes) {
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
    if (words.empty()) return RecordsError{"ことばの一覧に、ことばが一つもありません。"};
    return words;
}

Result<WordList> readWordList(const std::filesystem::path& file, const FileAccess& files) {
    const std::string name = "「" + file.string() + "」";
    auto read = files.readSmallFile(file, maxFileSize);
    if (const auto* failure = std::get_if<RecordsError>(&read)) {
        return RecordsError{"ことばの一覧" + name + "を" + failure->message + "。"};
    }
    auto parsed = parseWordList(std::get<FileContent>(read).bytes);
    if (const auto* error = std::get_if<RecordsError>(&parsed)) {
        // The reader's words say it is the word list, and where.
        return RecordsError{name + "を読み込めません。" + error->message};
    }
    return parsed;
}

}  // namespace yubimaru
