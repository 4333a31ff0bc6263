#include "ui/fitted_font.h"

#include <QFontMetrics>
#include <algorithm>

namespace yubimaru {
namespace {

constexpr int smallest = 8;

bool fits(const QFont& font, const QString& text, QSize room) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

}  // namespace

QFont fittedFont(QFont face, const QString& text, QSize room, int largest) {
    // Text grows about in proportion to its size: one step to near the fit, then down by pixels
    // while rounding leaves it a little too large.
    face.setPixelSize(std::max(smallest, largest));
    const QFontMetrics metrics(face);
    const double across = static_cast<double>(room.width()) / std::max(1, metrics.horizontalAdvance(text));
    const double down = static_cast<double>(room.height()) / std::max(1, metrics.height());
    int size =
        std::clamp(static_cast<int>(largest * std::min({1.0, across, down})), smallest, std::max(smallest, largest));
    face.setPixelSize(size);
    while (size > smallest && !fits(face, text, room)) face.setPixelSize(--size);
    return face;
}

}  // namespace yubimaru
