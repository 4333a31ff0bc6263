// How long a learner's text of 10,000 characters takes to get its readings: decoded, cut into
// sentences and read by MeCab (platform/mecab_reading_analyser.h), as the review window asks.
// The text is the shipped sentences' written forms repeated; once as lines of sentences and
// once as a single line of 10,000 characters. The first round includes loading MeCab and its
// dictionary. The goal: under 200 ms for 10,000 characters.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "owntext/code_points.h"
#include "owntext/text_reader.h"
#include "platform/code_page_932.h"
#include "platform/mecab_reading_analyser.h"
#include "platform/posix_file_access.h"
#include "practice/sentence_list_reader.h"

namespace {

using namespace yubimaru;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shipped sentences' written forms, one a line, repeated to `characters` characters.
std::string textOf(const SentenceList& sentences, std::size_t characters, bool oneLine) {
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; count < characters; ++i) {
        const Sentence& sentence = sentences[i % sentences.size()];
        for (const SentencePart& part : sentence.parts) {
            const auto written = charactersOf(part.written);
            for (const Character& c : *written) {
                if (count == characters) break;
                if (oneLine && (c.value == U'。')) continue;  // one sentence for the splitter to cut
                text += c.bytes;
                ++count;
            }
        }
        if (!oneLine) text += "\n";
    }
    return text;
}

void run(const char* what, TextReader& reader, const std::string& text) {
    std::vector<double> rounds;
    std::size_t sentences = 0;
    for (int round = 0; round < 21; ++round) {
        const auto start = Clock::now();
        const auto read = reader.readPasted(text);
        rounds.push_back(millisecondsSince(start));
        if (read.ok()) sentences = read.value().sentences.size();
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("%s: %zu sentences; median %.1f ms, slowest %.1f ms over %zu rounds\n", what, sentences,
                rounds[rounds.size() / 2], rounds.back(), rounds.size());
}

}  // namespace

int main() {
    PosixFileAccess files;
    Cp932Codec cp932;
    const auto shipped = readSentenceList(YUBIMARU_DATA_DIR "/sentences.txt", files);
    if (!shipped.ok()) {
        std::fprintf(stderr, "%s\n", shipped.failure().words().c_str());
        return 1;
    }
    TextReader reader([] { return loadMecab(); }, files, cp932);
    const std::string lines = textOf(shipped.value(), 10000, false);
    const auto start = Clock::now();
    const auto first = reader.readPasted(lines);
    const double firstMs = millisecondsSince(start);
    if (!first.ok() || !first.value().analyserMissing.empty()) {
        std::fprintf(stderr, "MeCab is not there: %s\n", first.ok() ? first.value().analyserMissing.c_str() : "");
        return 1;
    }
    std::printf("10,000 characters (%zu bytes): first read, MeCab loaded with it: %.1f ms\n", lines.size(), firstMs);
    run("10,000 characters in lines", reader, lines);
    run("10,000 characters in one line", reader, textOf(shipped.value(), 10000, true));
    return 0;
}
