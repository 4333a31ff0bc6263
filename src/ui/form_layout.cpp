#include "ui/form_layout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "ui/frame_repaint.h"
#include "ui/plain_text.h"

namespace yubimaru {

QRect twipRect(int left, int top, int width, int height) {
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

QColor toQColor(Color c) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | c)); }

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void setColors(QWidget* widget, const QColor& fore, const QColor& back) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Window, back);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* captionLabel(QWidget* parent, const QString& name, int left, int top, const QString& text) {
    auto* label = new PlainLabel(text, parent);
    label->setObjectName(name);
    label->move(pixels(left), pixels(top));
    label->adjustSize();
    return label;
}

namespace {

class BorderedLabel : public PlainLabel {
public:
    using PlainLabel::PlainLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        PlainLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

QLabel* placedLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                    const LabelLook& look) {
    QLabel* label = look.bordered ? new BorderedLabel(text, parent) : new PlainLabel(text, parent);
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
    // Less the last pixel, which on a scaled screen may be rounded up past the real edge.
    const QRect area = screen->availableGeometry().adjusted(0, 0, -1, -1);
    const int dx = shiftInto(frame.left(), frame.width(), area.left(), area.left() + area.width());
    const int dy = shiftInto(frame.top(), frame.height(), area.top(), area.top() + area.height());
    if (dx != 0 || dy != 0) window->move(window->pos() + QPoint(dx, dy));
}

// Under Wayland the available area Qt reports is the whole output: the panels are unknown, and
// so is the title bar where the compositor draws it (sway, KDE) rather than Qt (GNOME, weston).
// The compositor places the window itself, so a window that only just fits loses a row under a
// panel or its title bar above the screen. Room is left for a panel of 32 px, GNOME's top bar,
// and, when the frame Qt reports is empty, for a title bar of 32 px (sway's is about 24, KDE's
// about 30) and 4 px of border on each side.
QSize roomForUnseenFrame(QSize frameExtra) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return {0, 0};
    constexpr int panel = 32;
    constexpr int titleBar = 32;
    constexpr int borders = 8;
    return {std::max(0, borders - frameExtra.width()), panel + std::max(0, titleBar - frameExtra.height())};
}

// Scales the window down when it, frame included, is larger than its screen's available area.
void shrinkToScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    const QSize area = screen->availableGeometry().size() - roomForUnseenFrame(frameExtra);
    if (fittingFactor(window->size(), frameExtra, area) >= 1) return;
    // A pixel to spare: the area of a scaled screen is rounded to whole logical pixels, up too.
    scaleForm(window, fittingFactor(window->size(), frameExtra, area - QSize(1, 1)));
}

QRect scaledRect(const QRect& rect, double factor) {
    // Edges rather than sizes are scaled, so controls that touch in the design still touch.
    const int left = static_cast<int>(std::lround(rect.left() * factor));
    const int top = static_cast<int>(std::lround(rect.top() * factor));
    const int right = static_cast<int>(std::lround((rect.left() + rect.width()) * factor));
    const int bottom = static_cast<int>(std::lround((rect.top() + rect.height()) * factor));
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

// A font given in pixels becomes one in points, which may be fractional: a pixel size rounded to
// whole pixels would not shrink the text by the factor that shrinks the label around it.
QFont scaledFont(QFont font, double factor, int dotsPerInch) {
    if (font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize() * factor * 72.0 / dotsPerInch);
    } else if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

// The style of a scaled check box or option button: its indicator and the gap after it drawn
// smaller by the factor too, or they would crowd out the text they stand before.
class ScaledIndicatorStyle : public QProxyStyle {
public:
    explicit ScaledIndicatorStyle(double factor) : factor_(factor) {}
    double factor() const { return factor_; }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return std::max(1, static_cast<int>(std::lround(size * factor_)));
        default: return size;
        }
    }

private:
    double factor_;
};

void scaleIndicator(QWidget* window, QAbstractButton* button, double factor) {
    if (const auto* scaled = dynamic_cast<ScaledIndicatorStyle*>(button->style())) factor *= scaled->factor();
    auto* style = new ScaledIndicatorStyle(factor);
    style->setParent(window);  // lives as long as the form
    button->setStyle(style);
}

// The window and every widget inside it, without the windows it owns.
QList<QWidget*> formWidgets(QWidget* window) {
    QList<QWidget*> widgets{window};
    for (QWidget* child : window->findChildren<QWidget*>()) {
        bool inOwnWindow = false;
        for (QWidget* up = child; up != window && !inOwnWindow; up = up->parentWidget()) inOwnWindow = up->isWindow();
        if (!inOwnWindow) widgets.append(child);
    }
    return widgets;
}

}  // namespace

double fittingFactor(QSize windowSize, QSize frameExtra, QSize area) {
    if (windowSize.isEmpty()) return 1;
    const double across = static_cast<double>(area.width() - frameExtra.width()) / windowSize.width();
    const double down = static_cast<double>(area.height() - frameExtra.height()) / windowSize.height();
    return std::clamp(std::min(across, down), 0.1, 1.0);
}

void scaleForm(QWidget* window, double factor) {
    const QList<QWidget*> widgets = formWidgets(window);
    // Every font is taken before any is set: a child's font follows its parent's until set.
    QList<QFont> fonts;
    // Glyphs are drawn rounded up to whole device pixels, so a text scaled exactly can outgrow
    // the label sized to it by a pixel and lose its last character: text gets a little less.
    const double textFactor = factor * 0.95;
    for (QWidget* widget : widgets) fonts.append(scaledFont(widget->font(), textFactor, window->logicalDpiY()));
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        widget->setFont(fonts[i]);
        if (widget == window) continue;
        widget->setGeometry(scaledRect(widget->geometry(), factor));
        if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            scaleIndicator(window, static_cast<QAbstractButton*>(widget), factor);
        }
    }
    // Rounded down, so the window is never larger than the room it was scaled for.
    const QSize size(static_cast<int>(window->width() * factor), static_cast<int>(window->height() * factor));
    window->setFixedSize(size.expandedTo(QSize(1, 1)));
}

void showInsideScreen(QWidget* window) {
    // Before the first show the frame is not known yet: the window is sized and placed by its
    // client area, then once more with the frame the platform reports.
    shrinkToScreen(window);
    keepOnScreen(window);
    window->show();
    shrinkToScreen(window);
    keepOnScreen(window);
    repaintOnFrameChange(window);
}

void fitInsideScreen(QWidget* window) {
    shrinkToScreen(window);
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
