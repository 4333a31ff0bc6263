#pragma once
// The largest size of a face that draws a text inside a room: a question of one kana or of a
// long word, and its romaji, each as large as its box allows.

#include <QFont>
#include <QSize>
#include <QString>

namespace yubimaru {

// `face` at the largest pixel size, at most `largest`, at which `text` on one line fits `room`
// (never below a size still read at a glance, however long the text).
QFont fittedFont(QFont face, const QString& text, QSize room, int largest);

}  // namespace yubimaru
