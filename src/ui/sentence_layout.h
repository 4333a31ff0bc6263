#pragma once
// Where the sentence strip draws a sentence: each written part with its reading over it, as ruby
// stands over kanji, the parts wrapping to further rows as words of a line do; and the romaji below
// them, wrapping letter by letter. The faces are the largest, up to the design's, at which all of
// it fits the room, so nothing is cut and the letter being typed is always in sight.

#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

namespace yubimaru {

// A part's box: the row it stands in, and its left edge and width in the room.
struct PartPlace {
    int row = 0;
    int left = 0;
    int width = 0;
};

struct SentenceLayout {
    QFont writtenFont;
    QFont readingFont;
    QFont romajiFont;  // fixed pitch: a row holds romajiPerRow letters whatever they are
    int readingHeight = 0;  // of the reading over each row; 0 when the reading is not shown
    int writtenHeight = 0;
    int rowCount = 0;
    std::vector<PartPlace> parts;  // one for each part, in order
    int romajiLineHeight = 0;
    int romajiPerRow = 1;
    int romajiRows = 0;  // the rows kept for the romaji; 0 when it is not shown

    int rowHeight() const { return readingHeight + writtenHeight; }
    int partsHeight() const { return rowCount * rowHeight(); }
    int romajiHeight() const { return romajiRows * romajiLineHeight; }
};

// The gap between the parts' rows and the romaji.
constexpr int romajiGap = 4;

// The largest faces from `face` (pixel sizes) at which the parts (their written forms and
// readings) and a romaji of `romajiLength` letters fit `room`; the smallest faces when nothing
// fits. The romaji is given a little more room than its length, as another spelling the learner
// takes may be longer.
SentenceLayout fittedLayout(const QFont& face, const QFont& romajiFace, const std::vector<QString>& written,
                            const std::vector<QString>& readings, int romajiLength, bool readingShown,
                            bool romajiShown, QSize room);

}  // namespace yubimaru
