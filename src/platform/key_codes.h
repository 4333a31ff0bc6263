#pragma once
// Qt key events as Windows virtual-key codes, the numbering the drill judges keys in.

#include <QString>
#include <Qt>

class QKeyEvent;

namespace yubimaru {

// Returned for a key that has no Windows virtual-key code (a dead key, an input-method key
// Qt does not name). Windows never sends a key-down with code 0, so neither do we: such a
// press does not reach the drill at all.
inline constexpr int noKeyCode = 0;

// The Windows virtual-key code of a key press, from Qt's key, its modifiers and the native
// scan code. A scan code of 0 means "unknown" (the offscreen platform, synthetic events).
// Otherwise it is an X keyboard keycode (evdev code + 8), as xcb and Wayland deliver it.
//
// In order:
//  1. Keypad keys (KeypadModifier): digits 96..105, * + - . / as 106, 107, 109, 110, 111.
//  2. By physical position when the scan code is known: the digit row (keycodes 10..19)
//     gives 49..57 and 48, minus (20) 189, comma (59) 188, period (60) 190, whatever the
//     shift state and the layout prints on the key (these keys sit at the same keycodes on
//     US and JIS keyboards).
//  3. Letters give 65..90 from the layout's letter, whatever the shift or control state;
//     on a layout without Latin letters, the letter keys by their US position.
//  4. A table of named keys: Enter 13, Shift 16, Ctrl 17, Alt 18, Space 32, arrows 37..40,
//     Insert 45, Delete 46, F1..F24 112..135, the Japanese conversion keys and so on.
//  5. Digits and punctuation by the key's symbol; without a scan code the US shifted
//     symbols stand for their key ("!" is the 1 key, "<" the comma key).
// Anything else gives noKeyCode.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

// True when the platform's native scan codes are X keyboard keycodes, the numbering
// windowsKeyCode reads; on other platforms the scan code must be passed as 0. The offscreen
// platform counts as one: its events carry only the scan codes a test gives them.
bool scanCodesAreXkbKeycodes(const QString& platformName);

// windowsKeyCode for a delivered key event on the running platform.
int windowsKeyCode(const QKeyEvent& event);

}  // namespace yubimaru
