#pragma once
// The keymap a Wayland compositor sends, watched over a connection of the program's own.

#include <QSocketNotifier>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keymap_kind.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;

namespace yubimaru {

class WaylandKeymapWatch {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY and asks for the first seat's
    // keyboard; the compositor answers with the keymap of the keyboard that typed last, if
    // any. Events are read as they arrive, while the watch lives.
    WaylandKeymapWatch();
    ~WaylandKeymapWatch();
    WaylandKeymapWatch(const WaylandKeymapWatch&) = delete;
    WaylandKeymapWatch& operator=(const WaylandKeymapWatch&) = delete;

    // The kind of the latest keymap, after reading what the compositor has sent: unknown before
    // the first keymap, after one that is not in the XKB text format or does not compile, and
    // once the connection failed.
    KeymapKind current();

    // The compositor's callbacks.
    void takeSeat(wl_seat* seat);
    void takeCapabilities(unsigned capabilities);
    void takeKeymap(unsigned format, int fd, unsigned size);

private:
    void readAvailable();
    KeymapKind kindOf(std::string_view text);
    void disconnect();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    KeymapKind kind_ = KeymapKind::unknown;
    // The keymaps seen last, newest first: the compositor sends a keyboard's keymap again each
    // time that keyboard types after another, and compiling it takes milliseconds.
    struct SeenKeymap {
        std::string text;
        KeymapKind kind;
    };
    std::vector<SeenKeymap> seen_;
};

}  // namespace yubimaru
