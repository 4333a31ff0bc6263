#include "platform/keymap_watcher.h"

#include <QGuiApplication>

#include "platform/wayland_keymap_watch.h"

namespace yubimaru {

KeymapWatcher::KeymapWatcher() = default;
KeymapWatcher::~KeymapWatcher() = default;

KeymapKind KeymapWatcher::current() {
    if (!started_) {
        started_ = true;
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            wayland_ = std::make_unique<WaylandKeymapWatch>();
        }
    }
    return wayland_ ? wayland_->current() : KeymapKind::unknown;
}

}  // namespace yubimaru
