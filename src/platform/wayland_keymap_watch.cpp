#include "platform/wayland_keymap_watch.h"

#include <poll.h>
#include <sys/mman.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/file_descriptor.h"

namespace yubimaru {
namespace {

WaylandKeymapWatch& watchOf(void* data) { return *static_cast<WaylandKeymapWatch*>(data); }

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
    watchOf(data).takeSeat(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

void onCapabilities(void* data, wl_seat*, std::uint32_t capabilities) { watchOf(data).takeCapabilities(capabilities); }

void onSeatName(void*, wl_seat*, const char*) {}

constexpr wl_seat_listener seatListener = {onCapabilities, onSeatName};

void onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    watchOf(data).takeKeymap(format, fd, size);
}

void onEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

constexpr wl_keyboard_listener keyboardListener = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

constexpr std::size_t keymapsKept = 4;

}  // namespace

WaylandKeymapWatch::WaylandKeymapWatch() : display_(wl_display_connect(nullptr)) {
    if (display_ == nullptr) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // The seat, then its capabilities, then the keyboard's keymap.
    for (int round = 0; round < 3; ++round) wl_display_roundtrip(display_);
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
}

WaylandKeymapWatch::~WaylandKeymapWatch() { disconnect(); }

void WaylandKeymapWatch::disconnect() {
    notifier_.reset();
    if (keyboard_ != nullptr) wl_keyboard_destroy(std::exchange(keyboard_, nullptr));
    if (seat_ != nullptr) wl_seat_destroy(std::exchange(seat_, nullptr));
    if (registry_ != nullptr) wl_registry_destroy(std::exchange(registry_, nullptr));
    if (display_ != nullptr) wl_display_disconnect(std::exchange(display_, nullptr));
}

KeymapKind WaylandKeymapWatch::current() {
    readAvailable();
    return kind_;
}

void WaylandKeymapWatch::takeSeat(wl_seat* seat) {
    if (seat_ != nullptr) {  // the first seat is the one a desktop types on
        wl_seat_destroy(seat);
        return;
    }
    seat_ = seat;
    wl_seat_add_listener(seat_, &seatListener, this);
}

void WaylandKeymapWatch::takeCapabilities(unsigned capabilities) {
    if (keyboard_ != nullptr || (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) return;
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &keyboardListener, this);
}

// The keymap's text is in the compositor's file: mapped privately and read only, as the
// protocol asks, and ending at its terminating zero.
void WaylandKeymapWatch::takeKeymap(unsigned format, int fd, unsigned size) {
    const FileDescriptor file(fd);
    kind_ = KeymapKind::unknown;
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) return;
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (mapped == MAP_FAILED) return;
    const auto* text = static_cast<const char*>(mapped);
    kind_ = kindOf(std::string_view(text, strnlen(text, size)));
    munmap(mapped, size);
}

KeymapKind WaylandKeymapWatch::kindOf(std::string_view text) {
    const auto known =
        std::find_if(seen_.begin(), seen_.end(), [text](const SeenKeymap& seen) { return seen.text == text; });
    SeenKeymap keymap =
        known != seen_.end() ? std::move(*known) : SeenKeymap{std::string(text), kindOfKeymapText(text)};
    if (known != seen_.end()) seen_.erase(known);
    if (seen_.size() == keymapsKept) seen_.pop_back();
    seen_.insert(seen_.begin(), std::move(keymap));
    return seen_.front().kind;
}

// Reads and handles what the compositor has sent, without waiting for more. A keymap is sent
// before the key presses it belongs to, which reach the program over Qt's connection: by the
// time Qt delivers such a press, the keymap is in this connection's socket.
void WaylandKeymapWatch::readAvailable() {
    if (display_ == nullptr) return;
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&socket, 1, 0) > 0) {
        wl_display_read_events(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    wl_display_dispatch_pending(display_);
    if (wl_display_get_error(display_) != 0) {
        kind_ = KeymapKind::unknown;
        disconnect();
    }
}

}  // namespace yubimaru
