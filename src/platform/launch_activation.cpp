#include "platform/launch_activation.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace yubimaru {
namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* x11, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* x11) { return xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root; }

// The launch's time, which a startup id carries after "_TIME"; 0 (now) when it carries none.
std::uint32_t startupTime(const std::string& id) {
    const auto at = id.rfind("_TIME");
    if (at == std::string::npos) return 0;
    return static_cast<std::uint32_t>(std::strtoul(id.c_str() + at + 5, nullptr, 10));
}

void sendToRoot(xcb_connection_t* x11, const xcb_client_message_event_t& message, std::uint32_t mask) {
    xcb_send_event(x11, 0, rootOf(x11), mask, reinterpret_cast<const char*>(&message));
}

// Ends the launch's busy feedback: "remove: ID=…" in 20-byte pieces to the root window.
void endStartupFeedback(xcb_connection_t* x11, const std::string& id) {
    const std::string text = "remove: ID=" + id;
    const xcb_atom_t begin = atom(x11, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(x11, "_NET_STARTUP_INFO");
    const std::size_t length = text.size() + 1;  // with its closing NUL
    for (std::size_t sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = rootOf(x11);
        message.type = sent == 0 ? begin : more;
        std::memcpy(message.data.data8, text.c_str() + sent, std::min<std::size_t>(20, length - sent));
        sendToRoot(x11, message, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

void activateWithStartupId(xcb_connection_t* x11, QWindow& window, const std::string& id) {
    const auto xWindow = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, xWindow, atom(x11, "_NET_STARTUP_ID"), atom(x11, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(id.size()), id.data());
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = xWindow;
    activate.type = atom(x11, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1;  // asked by an application
    activate.data.data32[1] = startupTime(id);
    sendToRoot(x11, activate, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    endStartupFeedback(x11, id);
    xcb_flush(x11);
    // Without a window manager to take the message above, Qt gives the window the focus itself.
    window.requestActivate();
}

// Sets or clears the urgency hint in the window's WM_HINTS, keeping the other hints.
void setUrgency(xcb_connection_t* x11, QWindow& window, bool urgent) {
    constexpr std::uint32_t urgencyHint = 1U << 8;
    const auto xWindow = static_cast<xcb_window_t>(window.winId());
    std::uint32_t hints[9] = {};
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x11, xcb_get_property(x11, 0, xWindow, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto count =
            std::min<std::size_t>(9, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
        std::memcpy(hints, xcb_get_property_value(reply.get()), count * 4);
    }
    hints[0] = urgent ? hints[0] | urgencyHint : hints[0] & ~urgencyHint;
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, xWindow, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(x11);
}

void askForAttention(QWindow& window) {
    window.alert(0);
    xcb_connection_t* x11 = x11Connection();
    if (!x11 || window.isActive()) return;
    setUrgency(x11, window, true);
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QWindow::activeChanged, &window, [&window, once] {
        if (!window.isActive()) return;
        if (xcb_connection_t* connection = x11Connection()) setUrgency(connection, window, false);
        QObject::disconnect(*once);
    });
}

}  // namespace

void activateForLaunch(QWindow& window, const LaunchToken& token) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        const std::string& activation = token.activation.empty() ? token.startupId : token.activation;
        if (activation.empty()) {
            // Qt asks the compositor for a token of its own, which it grants as urgency at most.
            window.requestActivate();
            window.alert(0);
            return;
        }
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation));
        window.requestActivate();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
    xcb_connection_t* x11 = x11Connection();
    const std::string& startupId = token.startupId.empty() ? token.activation : token.startupId;
    if (x11 && !startupId.empty()) {
        activateWithStartupId(x11, window, startupId);
    } else if (!token.empty()) {
        window.requestActivate();
    } else {
        askForAttention(window);
    }
}

}  // namespace yubimaru
