# shellcheck shell=bash
# Sourced by the test wrappers: runs their command, and stops a background process they
# started, politely first.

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

# Runs the wrapper's command in the background, so a signal to the wrapper is handled at once
# (its EXIT trap stops the command too, found in command_pid), and returns its exit code.
run_command() {
    "$@" <&0 &
    command_pid=$!
    wait "$command_pid"
    local status=$?
    command_pid=""
    return "$status"
}
