#pragma once
// Brings a shown window to the front for a later start of the program.
//
// With the launch's token the desktop lets the window take the focus: on Wayland the activation
// token (Qt hands XDG_ACTIVATION_TOKEN to the compositor when the window is activated); on X11
// the startup id, set as the window's _NET_STARTUP_ID, with the window activated at the id's time
// and the launch's busy feedback ended, as a window manager expects of a program that a launch
// found already running. Without a token the start stands for no click the desktop vouches for
// (a terminal, a script, another session): the window does not take the focus from what the
// user works in but asks for attention, marked urgent until it becomes active.

#include "platform/launch_token.h"

class QWindow;

namespace yubimaru {

void activateForLaunch(QWindow& window, const LaunchToken& token);

}  // namespace yubimaru
