# shellcheck shell=bash
# Sourced by the test wrappers: their traps, the wrapped command's run, and stopping a
# background process they started, politely first.

# Sends TERM, waits up to 5 s, then KILL. A stopped process ignores TERM until it runs again
# (a sound test may leave its server stopped), so it is continued first.
# Called from EXIT traps.
# shellcheck disable=SC2317
stop_process() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -CONT "$pid" 2>/dev/null
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The wrapper's traps: its `cleanup` runs on every exit; INT and TERM end it with the shell's
# usual codes, so the cleanup runs for them too.
trap_wrapper_exit() {
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Runs the wrapped command in the background, so a signal to the wrapper is handled at once
# (and stops the command too through `cleanup`), and ends the wrapper with the command's status.
# The command's pid is in `command_pid` while it runs.
run_wrapped() {
    "$@" <&0 &
    command_pid=$!
    wait "$command_pid"
    local status=$?
    command_pid=""
    exit "$status"
}
