#include "platform/x11_keymap_watch.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <cstdint>
#include <memory>

#include "platform/loaded_library.h"

namespace yubimaru {
namespace {

// XKB's event codes (the xkbType byte after the event's code) of a new keyboard and a new map.
constexpr std::uint8_t newKeyboardNotify = 0;
constexpr std::uint8_t mapNotify = 1;

}  // namespace

// The three functions of libxkbcommon-x11 the watch uses.
struct X11KeymapWatch::XkbX11 {
    decltype(&xkb_x11_setup_xkb_extension) setupExtension = nullptr;
    decltype(&xkb_x11_get_core_keyboard_device_id) coreKeyboard = nullptr;
    decltype(&xkb_x11_keymap_new_from_device) keymapOfDevice = nullptr;
};

X11KeymapWatch::X11KeymapWatch(xcb_connection_t* connection)
    : connection_(connection), library_(QStringLiteral("xkbcommon-x11"), 0), xkb_(std::make_unique<XkbX11>()) {
    const bool loaded = takeFunction(library_, "xkb_x11_setup_xkb_extension", xkb_->setupExtension) &&
                        takeFunction(library_, "xkb_x11_get_core_keyboard_device_id", xkb_->coreKeyboard) &&
                        takeFunction(library_, "xkb_x11_keymap_new_from_device", xkb_->keymapOfDevice);
    if (!loaded) return;
    std::uint8_t firstEvent = 0;
    if (!xkb_->setupExtension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                              XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
        return;
    }
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context_ == nullptr) return;
    xkbFirstEvent_ = firstEvent;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeymapWatch::~X11KeymapWatch() {
    if (xkbFirstEvent_ >= 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    if (context_ != nullptr) xkb_context_unref(context_);
}

KeymapKind X11KeymapWatch::current() {
    if (stale_ && xkbFirstEvent_ >= 0) read();
    return kind_;
}

bool X11KeymapWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != xkbFirstEvent_) return false;
    const std::uint8_t xkbType = event->pad0;
    if (xkbType == newKeyboardNotify || xkbType == mapNotify) stale_ = true;
    return false;
}

void X11KeymapWatch::read() {
    stale_ = false;
    const std::int32_t device = xkb_->coreKeyboard(connection_);
    if (device < 0) {
        kind_ = KeymapKind::unknown;
        return;
    }
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_->keymapOfDevice(context_, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    kind_ = kindOfKeymap(keymap.get());
}

}  // namespace yubimaru
