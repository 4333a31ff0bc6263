#include "ui/plain_text.h"

#include <QTextDocument>

namespace yubimaru {

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// The format is set before the text, so even the first text is never parsed as markup.
PlainLabel::PlainLabel(const QString& text, QWidget* parent) : PlainLabel(parent) { setText(text); }

// A tool tip has no format of its own: text it would take for markup is given as rich text whose
// characters are all escaped; any other is shown as it is already.
QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

}  // namespace yubimaru
