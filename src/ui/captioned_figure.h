#pragma once
// A figure with its caption to its left, as a screen reader reads it: the caption labels the
// figure (its buddy), and the figure's accessible name holds both, so moving to the figure says
// what it is and how much.

#include <QRect>
#include <QString>

#include "ui/form_layout.h"

class QLabel;

namespace yubimaru {

struct CaptionedFigure {
    QLabel* caption = nullptr;
    QLabel* figure = nullptr;
};

// A caption sized to its text at (captionLeft, top) twips, named `name` + "Caption", and its
// figure at `place` (twipRect, top included) named `name`, empty until showFigure.
CaptionedFigure captionedFigure(QWidget* parent, const QString& name, const QString& caption, int captionLeft,
                                const QRect& place, const LabelLook& look);

// Puts `text` in the figure and says it with its caption to a screen reader.
void showFigure(const CaptionedFigure& row, const QString& text);

// Shows or hides the caption and the figure together.
void setFigureVisible(const CaptionedFigure& row, bool visible);

}  // namespace yubimaru
