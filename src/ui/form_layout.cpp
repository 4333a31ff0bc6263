#include "ui/form_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace yubimaru {

QRect twipRect(int left, int top, int width, int height) {
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

QColor toQColor(Color c) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | c)); }

void setColors(QWidget* widget, const QColor& fore, const QColor& back) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Window, back);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* captionLabel(QWidget* parent, const QString& name, int left, int top, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(pixels(left), pixels(top));
    label->adjustSize();
    return label;
}

void showOnTop(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

FrameBox::FrameBox(QWidget* parent, const QString& name, const QRect& place, const QString& caption)
    : QWidget(parent), caption_(caption) {
    setObjectName(name);
    setGeometry(place);
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineTop = metrics.height() / 2;

    // An etched rectangle: a dark line with a light one just inside it.
    const QRect outline = rect().adjusted(0, lineTop, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(outline);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(outline.translated(1, 1));

    // The caption interrupts the top edge.
    const QRect captionRect(pixels(120), 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter, caption_);
}

FixedWindow::FixedWindow(const QString& name, const QString& title, const QRect& place, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(name);
    setWindowTitle(title);
    setGeometry(place);
    setFixedSize(size());
}

void FixedWindow::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace yubimaru
