#pragma once
// Text shown as it is, never read as markup. Words, names, file names and reasons come from
// files and from the learner; a QLabel or a tool tip left to guess (Qt::AutoText) takes text
// that looks like HTML for HTML, and would lay out "<img src=…>" by opening that file on the
// window's thread (a FIFO there stops the window for good).

#include <QLabel>
#include <QString>

namespace yubimaru {

// The program's one kind of label: plain text from its construction on, the first text
// included. A label that shows markup on purpose sets Qt::RichText itself and builds its
// markup from escaped text.
class PlainLabel : public QLabel {
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    PlainLabel(const QString& text, QWidget* parent);
};

// `text` as a tool tip shows it: every character as it is, its line breaks kept.
QString plainToolTip(const QString& text);

}  // namespace yubimaru
