#pragma once
// Qt key events as the drill's key presses: which of the 39 drill keys was pressed, or a
// miss with what the key types, or nothing at all for a key that types nothing.

#include <QString>
#include <Qt>
#include <optional>

#include "platform/keymap_kind.h"
#include "practice/keystroke.h"

class QKeyEvent;

namespace yubimaru {

// The drill's view of a key press, from Qt's key, its modifiers, the native scan code, the
// text the key types and the kind of keymap the keyboard sent (keymap_kind.h). A scan code of
// 0 means "unknown" (the offscreen platform, synthetic events); otherwise it is an X keyboard
// keycode (evdev code + 8), as xcb and Wayland deliver it. A drill key gives its KeyIndex; a
// miss gives key 0 and the text to show; a key that types nothing gives no Keystroke.
//
// In order:
//  1. Keypad keys (KeypadModifier) are all misses: a keypad "5" is not the digit row's 5,
//     and the drill practises the main keyboard only. The text is what the key types
//     ("5", "+"); Enter and the NumLock-off navigation keys show nothing.
//  2. A press from a keyboard with a keymap of its own (KeymapKind::ownCodes: on-screen
//     keyboards, remote-desktop servers, wtype), whose codes say nothing of a place, is judged
//     by what it types: a Latin letter, digit, comma, period or minus gives its drill key,
//     and anything else goes on to rule 7.
//  3. When the keymap is unknown, each press is looked at alone: one that no usual layout's
//     key at that place can make is judged as in rule 2. Such a press is a Latin letter, comma
//     or period from the digit row's places (keycodes 10..20, where usual layouts have digits,
//     signs and accented letters), a digit from off the digit row, or anything printable from
//     a place where usual keyboards have no printing key (9 is Escape, 22 Backspace, 67.. the
//     function keys). A physical keyboard with a usual layout (US, JIS, the European ones)
//     never makes one, so it keeps being judged by place below; a keymap of its own that puts
//     a character where a usual layout has one (wtype's "7" at the 4 key's code) is not seen.
//  4. By place when the scan code is known: the digit row (keycodes 10..19) gives 1..9 and
//     0, minus (20), comma (59) and period (60) give their keys, whatever the shift state
//     and the layout prints on the key (they sit at the same keycodes on US and JIS
//     keyboards). No other key gives a digit or one of these three characters.
//  5. Letters give their upper-case letter from the layout's letter, whatever the shift or
//     control state (Ctrl+A is A); on a layout without Latin letters, the letter keys by
//     their US place.
//  6. Without a scan code the place is unknown and a US keyboard is assumed: digits and
//     , - . by their symbol, and the US shifted symbols stand for their key ("!" is 1,
//     "<" the comma key, "_" the minus key).
//  7. Space, Enter and Tab (Shift+Tab too) are misses; Space shows " ", Enter and Tab
//     show nothing.
//  8. Any other key whose text is printable (not empty, no control character) is a miss
//     showing that text: [ ] ; ' ` on US, ^ @ : ¥ ろ on JIS, the ISO key beside the left
//     Shift, and so on.
//  9. Everything else types nothing and is ignored: modifiers, lock keys, kana, input-method
//     and conversion keys, function, navigation and editing keys (Backspace, Delete,
//     Insert), Escape, Menu, Print, media keys and dead keys. Control combinations of
//     keys other than the drill's (Ctrl+[) type a control character and are ignored too.
std::optional<Keystroke> keystrokeOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode,
                                     const QString& text, KeymapKind keymap);

// True when the platform's native scan codes are X keyboard keycodes, the numbering
// keystrokeOf reads; on other platforms the scan code must be passed as 0. The offscreen
// platform counts as one: its events carry only the scan codes a test gives them.
bool scanCodesAreXkbKeycodes(const QString& platformName);

// keystrokeOf for a delivered key event on the running platform, from a keyboard whose keymap
// is of the given kind.
std::optional<Keystroke> keystrokeOf(const QKeyEvent& event, KeymapKind keymap);

}  // namespace yubimaru
