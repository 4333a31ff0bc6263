#include "owntext/own_sentence_file.h"

#include "practice/sentence_list_reader.h"

namespace yubimaru {
namespace {

constexpr std::size_t largestFile = std::size_t{16} * 1024 * 1024;

constexpr std::string_view header =
    "# ゆびまるの自分の文章。一行に一文、部分は空白一つで区切ります。\n"
    "#   天気|てんき  書き方と読み    です  かなはそのまま    「|  打たずに見せるだけ\n";

std::string fileName(const std::filesystem::path& file) { return "「" + file.filename().string() + "」"; }

}  // namespace

std::string sentenceLine(const Sentence& sentence) {
    std::string line;
    for (const SentencePart& part : sentence.parts) {
        if (!line.empty()) line += ' ';
        line += part.written;
        if (part.reading != part.written) line += "|" + part.reading;
    }
    return line;
}

OwnSentenceFile::OwnSentenceFile(std::filesystem::path file, const FileAccess& files)
    : file_(std::move(file)), files_(files) {}

std::optional<FileStamp> OwnSentenceFile::stamp() const { return files_.stamp(file_); }

Expected<SentenceList> OwnSentenceFile::read() const {
    if (!stamp()) {
        return Failure("自分の文章はまだありません。「文章を読み込む…」で文章を読み込んで保存してください。");
    }
    return readSentenceList(file_, files_);
}

Status OwnSentenceFile::save(const SentenceList& sentences, SaveChoice choice,
                             const std::optional<FileStamp>& seen) const {
    std::string lines;
    for (const Sentence& sentence : sentences) lines += sentenceLine(sentence) + "\n";
    const auto checked = parseSentenceList(lines);
    if (!checked.ok()) return Failure("保存できません：" + checked.failure().words());
    const std::string kept = "ファイルはそのままです。";
    if (stamp() != seen) {
        return Failure(fileName(file_) + "が、保存の前にほかで変わりました。もう一度「保存」を押してください。");
    }
    if (!seen) {
        const auto made = files_.createFile(file_, std::string(header) + lines);
        if (!made.ok()) return Failure(fileName(file_) + "を作れません：" + made.failure().words());
        return {};
    }
    const auto content = files_.readSmallFile(file_, largestFile);
    if (!content.ok())
        return Failure(fileName(file_) + "が読めないため、保存しませんでした（" + content.failure().words() + "）。" +
                       kept);
    const auto present = parseSentenceList(content.value().bytes);
    if (!present.ok()) {
        return Failure(fileName(file_) + "が読めないため、保存しませんでした：" + present.failure().words() +
                       "\n直すか名前を変えてから、もう一度保存してください。" + kept);
    }
    if (content.value().stamp != *seen) {
        return Failure(fileName(file_) + "が、保存の前にほかで変わりました。もう一度「保存」を押してください。");
    }
    std::string bytes = std::string(header) + lines;
    if (choice == SaveChoice::Add) {
        bytes = content.value().bytes;
        if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
        bytes += lines;
    }
    const auto written = files_.replaceFileContents(file_, bytes);
    if (!written.ok()) return Failure(fileName(file_) + "に書けません（" + written.failure().words() + "）。" + kept);
    return {};
}

}  // namespace yubimaru
