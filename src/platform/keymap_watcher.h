#pragma once
// The kind of keymap (keymap_kind.h) of the keyboard that types now, as the display server
// sends it.

#include <memory>

#include "platform/keymap_kind.h"

namespace yubimaru {

class WaylandKeymapWatch;
class X11KeymapWatch;

// On Wayland the program keeps a connection of its own to the compositor with a keyboard of
// its own on the first seat. The compositor sends every client's keyboards the keymap of the
// keyboard that types whenever another starts typing (a second keyboard, an on-screen keyboard,
// each run of wtype), before that keyboard's first key, so the kind read here when a key press
// is judged is that of the keyboard it came from. The connection is opened at the first call,
// not at start-up, and read whenever it has something.
//
// On X11 it is the core keyboard's keymap, read over Qt's connection when the first call comes
// and again after the server announces a new one (x11_keymap_watch.h).
//
// Elsewhere (the offscreen platform), and when the connection or the keymap fails, the kind is
// unknown, and presses are judged one by one.
class KeymapWatcher {
public:
    KeymapWatcher();
    ~KeymapWatcher();
    KeymapWatcher(const KeymapWatcher&) = delete;
    KeymapWatcher& operator=(const KeymapWatcher&) = delete;

    // The kind of the keymap the latest keyboard sent, after reading what has arrived.
    KeymapKind current();

private:
    bool started_ = false;
    std::unique_ptr<WaylandKeymapWatch> wayland_;
    std::unique_ptr<X11KeymapWatch> x11_;
};

}  // namespace yubimaru
