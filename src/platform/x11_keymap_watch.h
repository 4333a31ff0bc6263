#pragma once
// The core keyboard's keymap on the X server Qt is connected to, watched through Qt's connection.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QLibrary>
#include <memory>

#include "platform/keymap_kind.h"

struct xkb_context;

namespace yubimaru {

class X11KeymapWatch : public QAbstractNativeEventFilter {
public:
    // Watches the keymap of the server's core keyboard, the one every key event is read with
    // (xdotool, a remote-desktop server or a second keyboard changes it). libxkbcommon-x11 is
    // loaded here (loaded_library.h); without it, or without the server's XKB extension, the
    // kind stays unknown.
    explicit X11KeymapWatch(xcb_connection_t* connection);
    ~X11KeymapWatch() override;
    X11KeymapWatch(const X11KeymapWatch&) = delete;
    X11KeymapWatch& operator=(const X11KeymapWatch&) = delete;

    // The kind of the core keyboard's keymap, read again when the server said it changed.
    KeymapKind current();

    // Notes the XKB events Qt selects that announce a new keymap: a new keyboard or a changed
    // map. They come over the same connection before the key events read with the new map.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct XkbX11;

    void read();

    xcb_connection_t* connection_;
    QLibrary library_;
    std::unique_ptr<XkbX11> xkb_;
    xkb_context* context_ = nullptr;
    int xkbFirstEvent_ = -1;
    bool stale_ = true;
    KeymapKind kind_ = KeymapKind::unknown;
};

}  // namespace yubimaru
