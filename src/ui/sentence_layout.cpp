#include "ui/sentence_layout.h"

#include <QFontMetrics>
#include <algorithm>

namespace yubimaru {
namespace {

constexpr int largestWritten = 32;
constexpr int smallestWritten = 10;
constexpr int smallestFace = 8;

int share(int size, double factor) { return std::max(smallestFace, static_cast<int>(size * factor)); }

// A face of `face`'s family at `pixels`.
QFont sized(QFont face, int pixels) {
    face.setPixelSize(pixels);
    return face;
}

// The layout at one written size, fitting or not.
SentenceLayout layoutAt(int size, const QFont& face, const QFont& romajiFace, const std::vector<QString>& written,
                        const std::vector<QString>& readings, int romajiLength, bool readingShown, bool romajiShown,
                        int width) {
    SentenceLayout layout;
    layout.writtenFont = sized(face, size);
    layout.readingFont = sized(face, share(size, 0.5));
    layout.romajiFont = sized(romajiFace, share(size, 0.7));
    const QFontMetrics writtenMetrics(layout.writtenFont);
    const QFontMetrics readingMetrics(layout.readingFont);
    layout.writtenHeight = writtenMetrics.height();
    layout.readingHeight = readingShown ? readingMetrics.height() : 0;

    int left = 0;
    int row = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        int box = writtenMetrics.horizontalAdvance(written[i]);
        if (readingShown && i < readings.size()) box = std::max(box, readingMetrics.horizontalAdvance(readings[i]));
        if (left > 0 && left + box > width) {
            ++row;
            left = 0;
        }
        layout.parts.push_back({row, left, box});
        left += box;
    }
    layout.rowCount = written.empty() ? 0 : row + 1;

    if (romajiShown) {
        const QFontMetrics romajiMetrics(layout.romajiFont);
        layout.romajiLineHeight = romajiMetrics.height();
        layout.romajiPerRow = std::max(1, width / std::max(1, romajiMetrics.horizontalAdvance(QLatin1Char('m'))));
        const int room = romajiLength + romajiLength / 5 + 2;
        layout.romajiRows = (room + layout.romajiPerRow - 1) / layout.romajiPerRow;
    }
    return layout;
}

bool fits(const SentenceLayout& layout, QSize room) {
    for (const PartPlace& part : layout.parts) {
        if (part.width > room.width()) return false;
    }
    const int gap = layout.romajiRows > 0 && layout.rowCount > 0 ? romajiGap : 0;
    return layout.partsHeight() + gap + layout.romajiHeight() <= room.height();
}

}  // namespace

SentenceLayout fittedLayout(const QFont& face, const QFont& romajiFace, const std::vector<QString>& written,
                            const std::vector<QString>& readings, int romajiLength, bool readingShown,
                            bool romajiShown, QSize room) {
    const auto at = [&](int size) {
        return layoutAt(size, face, romajiFace, written, readings, romajiLength, readingShown, romajiShown,
                        room.width());
    };
    // The text grows with the face, so the largest that fits is found by halving: a handful of
    // layouts rather than one for each size, as a new sentence comes between two keys.
    int fitting = smallestWritten;
    for (int low = smallestWritten + 1, high = largestWritten; low <= high;) {
        const int middle = (low + high) / 2;
        if (fits(at(middle), room)) {
            fitting = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return at(fitting);
}

}  // namespace yubimaru
