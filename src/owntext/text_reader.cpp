#include "owntext/text_reader.h"

#include <utility>

#include "owntext/sentence_split.h"
#include "owntext/text_decoding.h"

namespace yubimaru {

TextReader::TextReader(AnalyserLoader loadAnalyser, const FileAccess& files, const TextCodec& cp932)
    : loadAnalyser_(std::move(loadAnalyser)), files_(files), cp932_(cp932) {}

Expected<DraftText> TextReader::readPasted(std::string_view bytes) {
    const auto text = decodeText(bytes, cp932_);
    if (!text.ok()) return text.failure();
    return draft(text.value());
}

Expected<DraftText> TextReader::readFile(const std::filesystem::path& file) {
    const auto text = readTextFile(file, files_, cp932_);
    if (!text.ok()) return text.failure();
    return draft(text.value());
}

DraftText TextReader::draft(std::string_view text) {
    if (!analyser_) analyser_.emplace(loadAnalyser_());
    ReadingAnalyser* analyser = analyser_->ok() ? analyser_->value().get() : nullptr;
    DraftText drafts;
    if (!analyser) drafts.analyserMissing = analyser_->failure().words();
    for (const std::string& sentence : splitSentences(text)) {
        DraftSentence draft = draftOf(analyser ? analyser->analyse(sentence) : characterRuns(sentence));
        if (!draft.parts.empty()) drafts.sentences.push_back(std::move(draft));
    }
    return drafts;
}

}  // namespace yubimaru
