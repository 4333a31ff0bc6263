#include "practice/sentence_list_reader.h"

#include <string>

#include "practice/kana_spelling.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Far above the shipped list (some tens of kilobytes); a larger file is not a sentence list.
constexpr std::size_t maxFileSize = 4 << 20;

Failure lineError(int line, std::string_view why) {
    return Failure("文章の一覧の" + std::to_string(line) + "行目" + std::string(why));
}

std::string bracketed(std::string_view text) { return "「" + std::string(text) + "」"; }

// One part of a line: "書いた|かいた", "「|" or plain kana.
Expected<SentencePart> parsePart(std::string_view part, int lineNumber) {
    if (part.empty()) {
        return lineError(lineNumber, "に、中身のない部分があります（空白が二つ続くか、行の初めか終わりにあります）。");
    }
    const auto bar = part.find('|');
    if (bar == std::string_view::npos) {
        if (!RomajiJudge::canAsk(part)) {
            return lineError(lineNumber, "の" + bracketed(part) +
                                             "は、ローマ字で打てるかなではありません（かなでない部分には、「|」の後に"
                                             "読みを付けます）。");
        }
        return SentencePart{std::string(part), std::string(part)};
    }
    if (part.find('|', bar + 1) != std::string_view::npos)
        return lineError(lineNumber, "の" + bracketed(part) + "に、「|」が二つ以上あります。");
    const std::string_view written = part.substr(0, bar);
    const std::string_view reading = part.substr(bar + 1);
    if (written.empty()) return lineError(lineNumber, "の" + bracketed(part) + "は、「|」の前に書き方がありません。");
    if (!reading.empty() && !RomajiJudge::canAsk(reading)) {
        return lineError(lineNumber, "の" + bracketed(part) + "の読み" + bracketed(reading) +
                                         "は、ローマ字で打てるかなではありません。");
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
    if (sentence.reading().empty()) return lineError(lineNumber, "の文に、打つ読みがありません。");
    return sentence;
}

}  // namespace

Expected<SentenceList> parseSentenceList(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    SentenceList sentences;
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
        auto sentence = parseSentence(line, lineNumber);
        if (!sentence.ok()) return sentence.failure();
        sentences.push_back(std::move(sentence.value()));
    }
    if (sentences.empty()) return Failure("文章の一覧に、文章が一つもありません。");
    return sentences;
}

Expected<SentenceList> readSentenceList(const std::filesystem::path& file, const FileAccess& files) {
    const std::string name = bracketed(file.string());
    auto read = files.readSmallFile(file, maxFileSize);
    if (!read.ok()) return read.failure().reworded("文章の一覧" + name + "を" + read.failure().words() + "。");
    auto parsed = parseSentenceList(read.value().bytes);
    // The reader's words say it is the sentence list, and where.
    if (!parsed.ok()) return parsed.failure().reworded(name + "を読み込めません。" + parsed.failure().words());
    return parsed;
}

}  // namespace yubimaru
