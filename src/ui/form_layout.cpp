#include "ui/form_layout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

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

namespace {

class BorderedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

QLabel* placedLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                    const LabelLook& look) {
    QLabel* label = look.bordered ? new BorderedLabel(text, parent) : new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(look.font);
    label->setAlignment(look.alignment | Qt::AlignVCenter);
    if (look.bordered) label->setContentsMargins(1, 1, 1, 1);
    if (look.alignment.testFlag(Qt::AlignRight) && look.back.isValid()) label->setIndent(figureIndent);
    if (look.back.isValid()) {
        setColors(label, look.fore.isValid() ? look.fore : label->palette().color(QPalette::WindowText), look.back);
    } else if (look.fore.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, look.fore);
        label->setPalette(palette);
    }
    return label;
}

namespace {

// How far a span [start, start + length) must move to lie inside [low, high); a span longer
// than the room keeps its start at low.
int shiftInto(int start, int length, int low, int high) {
    const int wanted = std::clamp(start, low, std::max(low, high - length));
    return wanted - start;
}

// Moves a top-level window, frame included, wholly inside the available area of its screen
// (the part no panel covers) where its designed place would put a part of it outside, as a
// large scale factor on a small screen does. A window larger than the area keeps its top
// left corner inside.
void keepOnScreen(QWidget* window) {
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int dx = shiftInto(frame.left(), frame.width(), area.left(), area.left() + area.width());
    const int dy = shiftInto(frame.top(), frame.height(), area.top(), area.top() + area.height());
    if (dx != 0 || dy != 0) window->move(window->pos() + QPoint(dx, dy));
}

}  // namespace

void showInsideScreen(QWidget* window) {
    // Before the first show the frame is not known yet: the window is placed by its client
    // area, then once more with the frame the platform reports.
    keepOnScreen(window);
    window->show();
    keepOnScreen(window);
}

void showOnTop(QWidget* window) {
    showInsideScreen(window);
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

namespace {

Qt::WindowFlags frameFlags(FixedWindow::Frame frame) {
    const Qt::WindowFlags common = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame == FixedWindow::Frame::DialogWithClose) return Qt::Dialog | common | Qt::WindowCloseButtonHint;
    return Qt::Window | common;
}

}  // namespace

FixedWindow::FixedWindow(const QString& name, const QString& title, const QRect& place, QWidget* parent, Frame frame)
    : QWidget(parent, frameFlags(frame)), frame_(frame) {
    setObjectName(name);
    setWindowTitle(title);
    setGeometry(place);
    setFixedSize(size());
}

void FixedWindow::closeEvent(QCloseEvent* event) {
    if (frame_ == Frame::TitleOnly && event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace yubimaru
