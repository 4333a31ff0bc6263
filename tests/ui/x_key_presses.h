#pragma once
// Real key events as Qt on X delivers them with a US layout, sent to whichever widget holds
// the keyboard focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace yubimaru::testing {

// A key press as Qt on X reports it with a US layout: the key, the text and the X keycode.
struct XKey {
    int key;
    QString text;
    quint32 keycode;
};

inline XKey usKeyOf(char c) {
    // X keycodes of A..Z on a US keyboard.
    static constexpr quint32 letterKeycodes[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                 57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    if (c >= 'A' && c <= 'Z') {
        const quint32 code = letterKeycodes[c - 'A'];
        return {c, QString(QChar(c - 'A' + 'a')), code};
    }
    if (c >= '1' && c <= '9') return {c, QString(QChar(c)), static_cast<quint32>(10 + c - '1')};
    if (c == '0') return {c, QStringLiteral("0"), 19};
    if (c == ',') return {c, QStringLiteral(","), 59};
    if (c == '.') return {c, QStringLiteral("."), 60};
    if (c == '-') return {c, QStringLiteral("-"), 20};
    ADD_FAILURE() << "no US key for " << c;
    return {};
}

// Delivers a key press (and its release) to whichever widget holds the keyboard focus,
// as the window system would.
inline void pressKey(const XKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.keycode, 0, 0, key.text);
    QCoreApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.keycode, 0, 0, key.text);
    QCoreApplication::sendEvent(guard, &release);
}

inline void pressChar(char c) { pressKey(usKeyOf(c)); }

}  // namespace yubimaru::testing
