#include "windows/form_layout.h"

#include <QCloseEvent>
#include <QLabel>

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
