#pragma once
// What the windows share in how they are laid out: places designed in twips, colours given
// as 0xRRGGBB, and fixed windows with a title bar only.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

#include "common/color.h"

class QCloseEvent;
class QLabel;

namespace yubimaru {

// The windows are designed in twips; at 96 dpi a logical pixel is 15 of them.
constexpr int pixels(int twips) { return (twips + 7) / 15; }

QRect twipRect(int left, int top, int width, int height);

QColor toQColor(Color c);
// The program's own UTF-8 text as Qt holds it.
QString toQString(std::string_view text);

// The text and background colours of a widget that fills its own background.
void setColors(QWidget* widget, const QColor& fore, const QColor& back);

// Right-aligned figures on a coloured background keep this gap to the edge, so the last
// bold digit is not cut by it.
constexpr int figureIndent = 2;

// The labels below show their text as it is (PlainLabel), never as markup.

// A label sized to its text with its top left corner at (left, top) twips.
QLabel* captionLabel(QWidget* parent, const QString& name, int left, int top, const QString& text);

// How a label of fixed place and size looks. Colours left invalid are the window's own; a
// right-aligned label on a background of its own keeps `figureIndent` to its edge.
struct LabelLook {
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor fore;
    QColor back;
    // A single black border that keeps its colour whatever colour the text takes (a QFrame
    // box would be drawn in the text colour).
    bool bordered = false;
};

// A label at a fixed place (from twipRect), vertically centred, with its look.
QLabel* placedLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                    const LabelLook& look);

// A control made from its text (a button, a radio button, a PlainLabel), named and at a fixed
// place (from twipRect).
template <typename Widget>
Widget* control(QWidget* parent, const QString& name, const QRect& place, const QString& text) {
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// Draws a window and everything in it `factor` times its present size: every place, size and
// font by the one factor, so the design keeps its proportions. Windows it owns (a dialog of its
// own) are left to their own showing.
void scaleForm(QWidget* window, double factor);

// The factor that brings a window of `windowSize` with `frameExtra` around it (title bar and
// borders) inside `area`: 1 when it fits as it is, else the largest that fits.
double fittingFactor(QSize windowSize, QSize frameExtra, QSize area);

// Shows a window wholly inside the screen, frame included where the platform reports it. A
// window larger than the screen's available area is first drawn smaller (scaleForm) until it
// fits, as a large scale factor on a small screen needs; one that fits keeps its design. Under
// Wayland, where the area reported is the whole output, room is kept for a panel and for a
// title bar the compositor draws.
void showInsideScreen(QWidget* window);
// Keeps a window that is showing inside the screen as showInsideScreen does, after it has grown.
void fitInsideScreen(QWidget* window);

// Shows a window inside the screen and brings it to the front with the keyboard, also where
// no window manager hands the focus over.
void showOnTop(QWidget* window);

// A frame with a caption in its top edge, holding controls placed relative to its corner.
// Drawn here rather than by QGroupBox, whose style loads every image plugin at the first
// paint and so costs the start-up about 10 ms.
class FrameBox : public QWidget {
public:
    FrameBox(QWidget* parent, const QString& name, const QRect& place, const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// A top-level window of fixed size without minimize or maximize button.
class FixedWindow : public QWidget {
public:
    enum class Frame {
        // A title bar only, no close button. A close request from the window system is
        // refused, so the window goes away only through its own commands; the program
        // itself can still close it.
        TitleOnly,
        // A dialog frame with a close button, which hides the window. Owned by another
        // window, it stays out of the task bar.
        DialogWithClose,
    };

    FixedWindow(const QString& name, const QString& title, const QRect& place, QWidget* parent = nullptr,
                Frame frame = Frame::TitleOnly);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Frame frame_;
};

}  // namespace yubimaru
