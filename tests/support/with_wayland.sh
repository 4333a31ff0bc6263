#!/usr/bin/env bash
# Runs a command on a private headless Wayland compositor (sway), so window tests see a real
# Wayland desktop without a session (also as root, with no standard input, in CI).
#
#   with_wayland.sh [--output WIDTHxHEIGHT[@SCALE]] [--config-line LINE]... CMD [ARGS...]
#
# One output, 1280x1024 at scale 1 unless --output says otherwise; every window floats at the
# size it asks for, with sway's title bar, as on a desktop. The command sees WAYLAND_DISPLAY,
# SWAYSOCK (for swaymsg), QT_QPA_PLATFORM=wayland and a private XDG_RUNTIME_DIR, and no X
# display. The compositor is stopped afterwards, also on failure, and the command's exit code
# is returned.
#
# sway refuses to run as root, so for root it runs in a user namespace as user 1000, which is
# root outside. Only the compositor runs there: the command runs as the caller, so the files it
# and the program write belong to the caller as usual.
set -uo pipefail

output=1280x1024
config_lines=()
while [ $# -ge 2 ]; do
    case $1 in
    --output) output=$2; shift 2 ;;
    --config-line) config_lines+=("$2"); shift 2 ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [--output WIDTHxHEIGHT[@SCALE]] [--config-line LINE]... CMD [ARGS...]" >&2
    exit 2
fi
mode=${output%@*}
scale=1
[ "$mode" = "$output" ] || scale=${output#*@}

# shellcheck source=private_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_server.sh"
begin_private_server wayland
{
    echo "output HEADLESS-1 mode $mode scale $scale"
    echo "xwayland disable"
    echo "focus_follows_mouse no"
    echo "for_window [title=\".*\"] floating enable"
    printf '%s\n' "${config_lines[@]+"${config_lines[@]}"}"
} >"$work_dir/config"

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK XAUTHORITY
namespace=()
[ "$(id -u)" -ne 0 ] || namespace=(unshare --user --map-user=1000 --map-group=1000 --)
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${namespace[@]}" sway -c "$work_dir/config" </dev/null >"$work_dir/server.log" 2>&1 &
server_pid=$!

# Ready once its IPC socket answers, which it opens after the Wayland socket.
ready=""
# Called by wait_for_server.
# shellcheck disable=SC2317
ipc_answers() {
    for socket in "$XDG_RUNTIME_DIR"/sway-ipc.*.sock; do
        if [ -S "$socket" ] && SWAYSOCK=$socket swaymsg -t get_outputs >/dev/null 2>&1; then
            export SWAYSOCK=$socket
            ready=yes
        fi
    done
    [ -n "$ready" ]
}
wait_for_server 200 0.05 ipc_answers
display=$(cd "$XDG_RUNTIME_DIR" && find . -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
if [ -z "$ready" ] || [ -z "$display" ]; then
    server_failed "sway did not start" "$work_dir/server.log"
fi

export WAYLAND_DISPLAY=$display
export QT_QPA_PLATFORM=wayland
# In the sanitizer build: Qt 6.4's Wayland plugin keeps the clipboard's data and its protocol
# objects until the process ends, with no frames of its own to suppress them by. Leaks of the
# program's own code are looked for on the X11 lane, which runs the same scripts.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

run_wrapped "$@"
