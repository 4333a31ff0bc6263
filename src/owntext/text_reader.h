#pragma once
// A learner's text, from a file or pasted, made into the drafts of its sentences for the
// review: decoded, cut into sentences and read by the analyser, which is loaded when the first
// text is read, not before. Without one every kanji part waits for the learner's reading.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/file_access.h"
#include "keyconf/text_codec.h"
#include "owntext/draft_sentence.h"
#include "owntext/reading_analyser.h"

namespace yubimaru {

using AnalyserLoader = std::function<Expected<std::unique_ptr<ReadingAnalyser>>()>;

struct DraftText {
    std::vector<DraftSentence> sentences;
    // Empty when the analyser found the readings; else why it is not there, for the window.
    std::string analyserMissing;
};

class TextReader {
public:
    TextReader(AnalyserLoader loadAnalyser, const FileAccess& files, const TextCodec& cp932);

    // `bytes` as pasted or typed: UTF-8, or code page 932.
    Expected<DraftText> readPasted(std::string_view bytes);
    Expected<DraftText> readFile(const std::filesystem::path& file);
    // The drafts of `text`, UTF-8 already decoded.
    DraftText draft(std::string_view text);

private:
    AnalyserLoader loadAnalyser_;
    const FileAccess& files_;
    const TextCodec& cp932_;
    std::optional<Expected<std::unique_ptr<ReadingAnalyser>>> analyser_;
};

}  // namespace yubimaru
