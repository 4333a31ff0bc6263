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

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-xvfb.XXXXXX") || exit 1
server_pid=""
command_pid=""

# shellcheck source=stop_process.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop_process.sh"

# Runs from the EXIT trap.
# shellcheck disable=SC2317
cleanup() {
    stop_process "$command_pid"
    stop_process "$server_pid"
    rm -rf "$work_dir"
}
trap_wrapper_exit

# The server writes its display number to the file once it accepts clients; with -displayfd it
# picks a number no other server holds, so tests may run side by side.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$work_dir/display" </dev/null >"$work_dir/server.log" 2>&1 &
server_pid=$!

display=""
for _ in $(seq 200); do
    if ! kill -0 "$server_pid" 2>/dev/null; then
        break
    fi
    display=$(tr -dc '0-9' <"$work_dir/display")
    if [ -n "$display" ]; then
        break
    fi
    sleep 0.05
done
if [ -z "$display" ]; then
    echo "with_xvfb.sh: Xvfb did not start; its log:" >&2
    cat "$work_dir/server.log" >&2
    exit 1
fi

export DISPLAY=":$display"
# A runtime folder of its own, as a desktop session gives one: the program's folder locks go there,
# not into the home folder of whoever runs the tests.
mkdir -m 0700 "$work_dir/runtime" && export XDG_RUNTIME_DIR="$work_dir/runtime"
# The command is to use this server and nothing of a desktop session it may have come from.
unset WAYLAND_DISPLAY XAUTHORITY
export QT_QPA_PLATFORM=xcb

run_wrapped "$@"
