#pragma once
// What a start from the desktop brings so that a window may come to the front: the Wayland
// activation token and the X11 startup id. A later start hands them to the running program, so
// they come from another process: only short plain texts are taken.

#include <string>
#include <string_view>

namespace yubimaru {

struct LaunchToken {
    std::string activation;  // XDG_ACTIVATION_TOKEN
    std::string startupId;   // DESKTOP_STARTUP_ID

    // Read before the application connects to the display: Qt takes the startup id out of the
    // environment then. A variable that is no usable token counts as unset.
    static LaunchToken fromEnvironment();
    bool empty() const { return activation.empty() && startupId.empty(); }
};

// At most 256 printable ASCII characters with no blank, quote or backslash: what launchers
// give, and safe to pass on as it is.
bool isUsableToken(std::string_view token);

}  // namespace yubimaru
