#include "practice/word_list_reader.h"

#include <string>

#include "practice/list_file.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

constexpr std::string_view listName = "ことばの一覧";

}  // namespace

Expected<WordList> parseWordList(std::string_view bytes) {
    const auto lines = entryLines(bytes, listName);
    if (!lines.ok()) return lines.failure();
    WordList words;
    for (const ListLine& line : lines.value()) {
        const auto tab = line.text.find('\t');
        if (tab == std::string_view::npos || line.text.find('\t', tab + 1) != std::string_view::npos) {
            return listLineError(listName, line.number, "が「かな、タブ、書き方」の形ではありません。");
        }
        const std::string_view kana = line.text.substr(0, tab);
        const std::string_view written = line.text.substr(tab + 1);
        if (kana.empty() || written.empty())
            return listLineError(listName, line.number, "に、かなか書き方がありません。");
        if (!RomajiJudge::forQuestion(kana)) {
            return listLineError(listName, line.number,
                                 "の「" + std::string(kana) + "」は、ローマ字で打てるかなではありません。");
        }
        words.push_back({std::string(kana), std::string(written)});
    }
    if (words.empty()) return Failure("ことばの一覧に、ことばが一つもありません。");
    return words;
}

Expected<WordList> readWordList(const std::filesystem::path& file, const FileAccess& files) {
    const auto bytes = readListFile(file, files, listName);
    if (!bytes.ok()) return bytes.failure();
    auto parsed = parseWordList(bytes.value());
    if (!parsed.ok()) return unreadableList(file, parsed.failure());
    return parsed;
}

}  // namespace yubimaru
