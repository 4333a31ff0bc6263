#!/usr/bin/env bash
# Runs a command on a private virtual X server, so window tests see a real X display without a
# desktop session (also as root, with no DISPLAY and no standard input, in CI).
#
#   with_xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] CMD [ARGS...]
#
# The server takes the first free display number, has one screen (1280x1024x24 unless --screen
# says otherwise) and no window manager. The command sees DISPLAY and a private XDG_RUNTIME_DIR; the server is stopped
# afterwards, also on failure, and the command's exit code is returned.
set -uo pipefail

screen=1280x1024x24
if [ "${1:-}" = "--screen" ] && [ $# -ge 2 ]; then
    screen=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--screen WIDTHxHEIGHTxDEPTH] CMD [ARGS...]" >&2
    exit 2
fi

# shellcheck source=private_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_server.sh"
begin_private_server xvfb

# The server writes its display number to the file once it accepts clients; with -displayfd it
# picks a number no other server holds, so tests may run side by side.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$work_dir/display" </dev/null >"$work_dir/server.log" 2>&1 &
server_pid=$!

display=""
# Called by wait_for_server.
# shellcheck disable=SC2317
display_written() {
    display=$(tr -dc '0-9' <"$work_dir/display")
    [ -n "$display" ]
}
wait_for_server 200 0.05 display_written || server_failed "Xvfb did not start" "$work_dir/server.log"

export DISPLAY=":$display"
# The command is to use this server and nothing of a desktop session it may have come from.
unset WAYLAND_DISPLAY XAUTHORITY
export QT_QPA_PLATFORM=xcb

run_wrapped "$@"
