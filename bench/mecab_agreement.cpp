// How often MeCab's reading is the one the shipped sentence list gives: every sentence of
// data/sentences.txt (or the list named) read back without its readings, by its written form
// alone, as a learner's own text is read. Per sentence: the whole reading the same. Per part:
// of the parts with a reading of their own (not plain kana), those whose span MeCab's words
// also begin and end at and whose readings together are the part's; the rest differ either in
// the reading or in where the words end. A few of the differences are printed as examples.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "owntext/draft_sentence.h"
#include "platform/mecab_reading_analyser.h"
#include "platform/posix_file_access.h"
#include "practice/sentence_list_reader.h"

namespace {

using namespace yubimaru;

struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string reading;
};

// MeCab's words of `written` as spans of its bytes, each with the reading the review offers.
std::vector<Span> wordSpans(ReadingAnalyser& mecab, const std::string& written) {
    std::vector<Span> spans;
    std::size_t at = 0;
    for (const Morpheme& word : mecab.analyse(written)) {
        const std::size_t from = written.find(word.surface, at);
        if (from == std::string::npos) continue;
        const DraftSentence draft = draftOf({word});
        spans.push_back({from, from + word.surface.size(), draft.parts.empty() ? "" : draft.parts[0].reading});
        at = from + word.surface.size();
    }
    return spans;
}

double percent(std::size_t part, std::size_t whole) { return whole ? 100.0 * part / whole : 0; }

}  // namespace

int main(int argc, char** argv) try {
    const std::string list = argc > 1 ? argv[1] : YUBIMARU_DATA_DIR "/sentences.txt";
    PosixFileAccess files;
    const auto sentences = readSentenceList(list, files);
    if (!sentences.ok()) {
        std::fprintf(stderr, "%s\n", sentences.failure().words().c_str());
        return 1;
    }
    auto mecab = loadMecab();
    if (!mecab.ok()) {
        std::fprintf(stderr, "%s\n", mecab.failure().words().c_str());
        return 1;
    }
    std::size_t sameSentences = 0, parts = 0, sameParts = 0, otherEnds = 0, examples = 0;
    for (const Sentence& sentence : sentences.value()) {
        const std::string written = sentence.written();
        const DraftSentence draft = draftOf(mecab.value()->analyse(written));
        if (draft.sentence().reading() == sentence.reading()) ++sameSentences;
        const std::vector<Span> words = wordSpans(*mecab.value(), written);
        std::size_t from = 0;
        for (const SentencePart& part : sentence.parts) {
            const std::size_t to = from + part.written.size();
            if (!part.reading.empty() && part.reading != part.written) {
                ++parts;
                std::string reading;
                bool begins = false, ends = false;
                for (const Span& word : words) {
                    if (word.from == from) begins = true;
                    if (word.from >= from && word.to <= to) reading += word.reading;
                    if (word.to == to) ends = true;
                }
                if (!begins || !ends) {
                    ++otherEnds;
                } else if (reading == part.reading) {
                    ++sameParts;
                } else if (examples < 15) {
                    ++examples;
                    std::printf("  %s: the list reads %s, MeCab %s\n", part.written.c_str(), part.reading.c_str(),
                                reading.empty() ? "(none)" : reading.c_str());
                }
            }
            from = to;
        }
    }
    const std::size_t total = sentences.value().size();
    std::printf("sentences: %zu; MeCab's whole reading the list's: %zu (%.1f%%)\n", total, sameSentences,
                percent(sameSentences, total));
    std::printf(
        "parts with a reading: %zu; MeCab's the same: %zu (%.1f%%); a different reading: %zu (%.1f%%); "
        "MeCab's words end elsewhere: %zu (%.1f%%)\n",
        parts, sameParts, percent(sameParts, parts), parts - sameParts - otherEnds,
        percent(parts - sameParts - otherEnds, parts), otherEnds, percent(otherEnds, parts));
    return 0;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
}
