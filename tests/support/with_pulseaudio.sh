#!/usr/bin/env bash
# Runs a command against a private PulseAudio server with a null sink, so sound tests play real
# audio without a desktop session (also as root, with no session bus, in CI).
#
#   with_pulseaudio.sh CMD [ARGS...]
#
# The command sees PULSE_SERVER (the private socket) and YUBIMARU_PULSE_PID (the server's process
# id, for tests that stop it). The server is stopped afterwards, also on failure, and the
# command's exit code is returned.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARGS...]" >&2
    exit 2
fi

# shellcheck source=private_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_server.sh"
begin_private_server pulse

# Everything the server and its clients keep lives in the temporary folder; nothing touches the
# user's own sound session.
mkdir -p "$work_dir/state" "$work_dir/config"
socket="$work_dir/runtime/native"
export PULSE_RUNTIME_PATH="$work_dir/runtime"
export PULSE_STATE_PATH="$work_dir/state"
export XDG_CONFIG_HOME="$work_dir/config"
export PULSE_SERVER="unix:$socket"
unset DISPLAY DBUS_SESSION_BUS_ADDRESS

pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --realtime=no --high-priority=no --log-target=stderr -n \
    -L "module-null-sink sink_name=yubimaru_null sink_properties=device.description=yubimaru_null" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    2>"$work_dir/server.log" &
server_pid=$!

# Called by wait_for_server.
# shellcheck disable=SC2317
server_answers() {
    pactl info >/dev/null 2>&1
}
wait_for_server 100 0.1 server_answers ||
    server_failed "the PulseAudio server did not start" "$work_dir/server.log"

# An idle null sink renders up to 2 s ahead, so a stream starting on it would begin late. One
# silent stream with a short latency keeps the sink rendering in small blocks.
pacat -p --latency-msec=10 --raw --device=yubimaru_null /dev/zero 2>"$work_dir/keep-alive.log" &
keep_alive_pid=$!
helper_pids+=("$keep_alive_pid")
sleep 2
if ! kill -0 "$keep_alive_pid" 2>/dev/null; then
    server_failed "the keep-alive stream did not start" "$work_dir/keep-alive.log"
fi

export YUBIMARU_PULSE_PID="$server_pid"
run_wrapped "$@"
