#!/usr/bin/env bash
# Runs a command with the ibus-anthy Japanese input method switched on in hiragana mode, as a
# learner who writes Japanese has it: a private D-Bus session (which also carries the
# accessibility bus), ibus-daemon on the X display in DISPLAY with the anthy engine chosen, and
# QT_IM_MODULE=ibus for the command. Run it inside tests/support/with_xvfb.sh.
#
#   with_ibus_anthy.sh CMD [ARGS...]
#
# The home and settings folders of the session are a fresh temporary folder, so the input
# method's settings and files never touch those of whoever runs the tests (root included, whom
# ibus serves as any user). The daemon is stopped afterwards, also on failure, and the command's
# exit code is returned.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARGS...]" >&2
    exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "with_ibus_anthy.sh: no DISPLAY; run it inside with_xvfb.sh" >&2
    exit 2
fi

# shellcheck source=private_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_server.sh"

# First pass: a fresh home, then this script again inside a session bus of its own, which
# starts its services (dconf, which keeps the settings) with that home too.
if [ -z "${YUBIMARU_IBUS_HOME:-}" ]; then
    home=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-ibus.XXXXXX") || exit 1
    # Runs from the EXIT trap.
    # shellcheck disable=SC2317
    cleanup() {
        # dbus-run-session leaves its command running when it is stopped: that is stopped first.
        stop_process "$(cat "$home/inner.pid" 2>/dev/null)"
        stop_process "$command_pid"
        rm -rf "$home"
    }
    trap_wrapper_exit
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
        YUBIMARU_IBUS_HOME="$home" run_wrapped dbus-run-session -- "$0" "$@"
fi

echo $$ >"$YUBIMARU_IBUS_HOME/inner.pid"
trap_wrapper_exit

# The engine is a python3 script that needs the system's python3 and its GObject bindings.
export PATH="/usr/bin:/bin:$PATH"
gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 || exit 1

# No panel and no emoji window: nothing on the screen but the program.
ibus-daemon --cache=refresh --panel=disable --emoji-extension=disable \
    </dev/null >"$YUBIMARU_IBUS_HOME/daemon.log" 2>&1 &
server_pid=$!

# Called by wait_for_server.
# shellcheck disable=SC2317
anthy_chosen() {
    # ibus 1.5.27's "ibus engine NAME" reports a failure when it succeeds: ask it back.
    ibus engine anthy >/dev/null 2>&1
    [ "$(ibus engine 2>/dev/null)" = anthy ]
}
wait_for_server 100 0.1 anthy_chosen ||
    server_failed "ibus-daemon did not take the anthy engine" "$YUBIMARU_IBUS_HOME/daemon.log"

export QT_IM_MODULE=ibus
run_wrapped "$@"
