#pragma once
// What a keyboard's keymap says of its key codes: whether they are places on a keyboard laid out
// as a physical one, or numbers the keyboard gave the characters it types.

#include <string_view>

struct xkb_keymap;

namespace yubimaru {

enum class KeymapKind {
    // Not read (no compositor to ask, a keymap that would not compile, a platform where it is
    // not watched): presses are judged one by one (key_codes.h, rule 3).
    unknown,
    // A usual layout's (US, JIS, the European ones, Cyrillic, Thai …): its codes are the keys'
    // places, and the drill's digits and - , . are judged by place.
    usualLayout,
    // A keymap the keyboard made for itself (on-screen keyboards, remote-desktop servers, wtype):
    // it gives each character it types the next free code, so a code says nothing of a place.
    ownCodes,
};

// The kind of a compiled keymap. A usual layout has the keys that print nothing where every
// physical keyboard has them: Escape at X keycode 9, BackSpace at 22, Tab at 23, Return at 36,
// and Space at 65, whatever it prints on the other keys. Every layout xkeyboard-config
// describes (577 layouts and variants) has them, and two of its options move one of them, so
// four of the five in place make a usual layout. A keymap made for typing characters has next
// to none of them there: its codes 9, 10, 11 … hold the characters in the order they are first
// typed. What the digit row or the keys at - , . print does not tell the two apart: JIS kana,
// Hungarian and Thai layouts have no digit 0 or no digits at all on the digit row, German and
// French have no minus at 20 and French no comma at 59.
KeymapKind kindOfKeymap(xkb_keymap* keymap);

// The kind of a keymap in the XKB text format, as a Wayland compositor sends it; unknown when
// it does not compile.
KeymapKind kindOfKeymapText(std::string_view text);

}  // namespace yubimaru
