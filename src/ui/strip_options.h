#pragma once
// The choices the sentence strip offers under the main window while 文章 is chosen: whether the
// reading and the romaji lines show, and whether the next 文章 run is a 検定 and how long it lasts.
// "Options.conf" keeps them between starts.

namespace yubimaru {

struct StripOptions {
    bool readingShown = true;  // "よみを表示"
    bool romajiShown = true;   // "ローマ字を表示"
    bool exam = false;         // "検定"
    int examMinutes = 1;       // one of examMinutes (run_figures.h), kept while 検定 is off
    bool operator==(const StripOptions&) const = default;
};

}  // namespace yubimaru
