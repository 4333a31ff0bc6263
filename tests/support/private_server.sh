# shellcheck shell=bash
# Sourced by the wrappers that run a command against a server of its own (with_xvfb.sh,
# with_wayland.sh, with_pulseaudio.sh, with_ibus_anthy.sh): a temporary work folder with a
# private runtime folder in it, the wait until the server answers (its log shown when it does
# not), and on every exit the command, the helpers and the server stopped and the folder removed.
#
# The wrapper starts its server in the background and sets `server_pid`; other processes it
# starts go into `helper_pids`, stopped after the command and before the server.

# shellcheck source=stop_process.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop_process.sh"

work_dir=""
server_pid=""
helper_pids=()
command_pid=""

# Runs from the EXIT trap.
# shellcheck disable=SC2317
cleanup() {
    stop_process "$command_pid"
    local pid
    for pid in "${helper_pids[@]+"${helper_pids[@]}"}"; do
        stop_process "$pid"
    done
    stop_process "$server_pid"
    [ -z "$work_dir" ] || rm -rf "$work_dir"
}

# Makes the work folder ("yubimaru-NAME.XXXXXX" in TMPDIR), sets the traps that clean up, and
# gives the command a runtime folder of its own (XDG_RUNTIME_DIR), as a desktop session does:
# what the server and the program keep there never reaches whoever runs the tests.
begin_private_server() {
    work_dir=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-$1.XXXXXX") || exit 1
    trap_wrapper_exit
    mkdir -m 0700 "$work_dir/runtime" || exit 1
    export XDG_RUNTIME_DIR="$work_dir/runtime"
}

# Runs CHECK every INTERVAL seconds, at most TRIES times, while the server runs: returns 0 as
# soon as CHECK does, 1 when the tries run out or the server ends. CHECK may set variables.
wait_for_server() {
    local tries=$1 interval=$2 check=$3
    for _ in $(seq "$tries"); do
        kill -0 "$server_pid" 2>/dev/null || return 1
        "$check" && return 0
        sleep "$interval"
    done
    return 1
}

# Says what went wrong, shows LOG, and ends the wrapper with status 1.
server_failed() {
    echo "$(basename "$0"): $1; its log:" >&2
    cat "$2" >&2
    exit 1
}
