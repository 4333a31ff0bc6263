#include "ui/captioned_figure.h"

#include <QLabel>

namespace yubimaru {

CaptionedFigure captionedFigure(QWidget* parent, const QString& name, const QString& caption, int captionLeft,
                                const QRect& place, const LabelLook& look) {
    CaptionedFigure row;
    row.figure = placedLabel(parent, name, place, QString(), look);
    row.caption = placedLabel(parent, name + "Caption", QRect(pixels(captionLeft), place.top(), 0, place.height()),
                              caption, {parent->font(), Qt::AlignLeft, {}, {}});
    row.caption->resize(row.caption->sizeHint().width(), place.height());
    row.caption->setBuddy(row.figure);
    return row;
}

void showFigure(const CaptionedFigure& row, const QString& text) {
    row.figure->setText(text);
    row.figure->setAccessibleName(row.caption->text() + " " + text);
}

void setFigureVisible(const CaptionedFigure& row, bool visible) {
    row.caption->setVisible(visible);
    row.figure->setVisible(visible);
}

}  // namespace yubimaru
