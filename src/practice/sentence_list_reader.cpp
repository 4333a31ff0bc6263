#include "practice/sentence_list_reader.h"

#include <string>
#include <utility>

#include "practice/list_file.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

constexpr std::string_view listName = "文章の一覧";

// What is wrong with `part` of line `lineNumber`.
Failure partError(int lineNumber, std::string_view part, std::string_view why) {
    return listLineError(listName, lineNumber, "の「" + std::string(part) + "」" + std::string(why));
}

// One part of a line: "書いた|かいた", "「|" or plain kana.
Expected<SentencePart> parsePart(std::string_view part, int lineNumber) {
    if (part.empty()) {
        return listLineError(listName, lineNumber,
                             "に、中身のない部分があります（空白が二つ続くか、行の初めか終わりにあります）。");
    }
    const auto bar = part.find('|');
    if (bar == std::string_view::npos) {
        if (!RomajiJudge::canAsk(part)) {
            return partError(
                lineNumber, part,
                "は、ローマ字で打てるかなではありません（かなでない部分には、「|」の後に読みを付けます）。");
        }
        return SentencePart{std::string(part), std::string(part)};
    }
    if (part.find('|', bar + 1) != std::string_view::npos)
        return partError(lineNumber, part, "に、「|」が二つ以上あります。");
    const std::string_view written = part.substr(0, bar);
    const std::string_view reading = part.substr(bar + 1);
    if (written.empty()) return partError(lineNumber, part, "は、「|」の前に書き方がありません。");
    if (!reading.empty() && !RomajiJudge::canAsk(reading)) {
        return partError(lineNumber, part,
                         "の読み「" + std::string(reading) + "」は、ローマ字で打てるかなではありません。");
    }
    return SentencePart{std::string(written), std::string(reading)};
}

Expected<Sentence> parseSentence(std::string_view line, int lineNumber) {
    Sentence sentence;
    while (true) {
        const auto space = line.find(' ');
        auto part = parsePart(line.substr(0, space), lineNumber);
        if (!part.ok()) return part.failure();
        sentence.parts.push_back(std::move(part.value()));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    if (sentence.reading().empty()) return listLineError(listName, lineNumber, "の文に、打つ読みがありません。");
    return sentence;
}

}  // namespace

Expected<SentenceList> parseSentenceList(std::string_view bytes) {
    const auto lines = entryLines(bytes, listName);
    if (!lines.ok()) return lines.failure();
    SentenceList sentences;
    for (const ListLine& line : lines.value()) {
        auto sentence = parseSentence(line.text, line.number);
        if (!sentence.ok()) return sentence.failure();
        sentences.push_back(std::move(sentence.value()));
    }
    if (sentences.empty()) return Failure("文章の一覧に、文章が一つもありません。");
    return sentences;
}

Expected<SentenceList> readSentenceList(const std::filesystem::path& file, const FileAccess& files) {
    const auto bytes = readListFile(file, files, listName);
    if (!bytes.ok()) return bytes.failure();
    auto parsed = parseSentenceList(bytes.value());
    if (!parsed.ok()) return unreadableList(file, parsed.failure());
    return parsed;
}

}  // namespace yubimaru
