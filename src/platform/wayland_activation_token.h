#pragma once
// An activation token asked of the Wayland compositor by the program itself, for a window that
// a later start without a token of its own wants brought forward.

#include <string>

namespace yubimaru {

// Asks the compositor named by WAYLAND_DISPLAY, over a connection of its own, for a token with
// no input event behind it: a compositor grants an activation by such a token as a request for
// attention at most (sway, by default, marks the window urgent). Empty when there is no
// compositor or it gives no tokens.
std::string requestActivationToken();

}  // namespace yubimaru
