#include "platform/keymap_watcher.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include "platform/wayland_keymap_watch.h"
#include "platform/x11_keymap_watch.h"

namespace yubimaru {

KeymapWatcher::KeymapWatcher() = default;
KeymapWatcher::~KeymapWatcher() = default;

KeymapKind KeymapWatcher::current() {
    if (!started_) {
        started_ = true;
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            wayland_ = std::make_unique<WaylandKeymapWatch>();
        } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The offscreen platform answers for X11 too, with no connection.
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x11 != nullptr && x11->connection() != nullptr) {
                x11_ = std::make_unique<X11KeymapWatch>(x11->connection());
            }
        }
    }
    if (wayland_) return wayland_->current();
    return x11_ ? x11_->current() : KeymapKind::unknown;
}

}  // namespace yubimaru
