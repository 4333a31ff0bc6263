#pragma once
// The sentences of the 文章 questions: plain data, read from "sentences.txt"
// (sentence_list_reader.h). A sentence is its written form cut into parts, each with the reading
// typed for it, so the reading can stand over the written part it belongs to and a written part
// counts as typed once its whole reading is.

#include <string>
#include <vector>

namespace yubimaru {

struct SentencePart {
    std::string written;  // as a reader meets it: kanji, kana, 、 。 ...
    // What is typed for it, in hiragana (katakana where the written part is), ー, 、 and 。; the
    // written part itself for plain kana. Empty for a part that no drill key types, which is
    // shown and passed over: neither asked nor counted.
    std::string reading;
    bool operator==(const SentencePart&) const = default;
};

struct Sentence {
    std::vector<SentencePart> parts;

    // The whole written form, as the sentence is read.
    std::string written() const {
        std::string all;
        for (const SentencePart& part : parts) all += part.written;
        return all;
    }
    // The whole reading, which is what is typed.
    std::string reading() const {
        std::string all;
        for (const SentencePart& part : parts) all += part.reading;
        return all;
    }
    bool operator==(const Sentence&) const = default;
};

using SentenceList = std::vector<Sentence>;

}  // namespace yubimaru
