#pragma once
// The choices the sentence strip offers under the main window while 文章 is chosen: whether the
// reading and the romaji lines show, whether the next 文章 run is a 検定 and how long it lasts, and
// which sentences 文章 asks. "Options.conf" keeps them between starts.

namespace yubimaru {

// The sentences 文章 asks: the list that comes with the program, or the learner's own
// ("MySentences.txt", own_sentences.h).
enum class SentenceSource { Bundled, Own };

struct StripOptions {
    bool readingShown = true;  // "よみを表示"
    bool romajiShown = true;   // "ローマ字を表示"
    bool exam = false;         // "検定"
    int examMinutes = 1;       // one of examMinutes (run_figures.h), kept while 検定 is off
    SentenceSource sentences = SentenceSource::Bundled;  // "同梱の文章" or "自分の文章"
    bool operator==(const StripOptions&) const = default;
};

}  // namespace yubimaru
