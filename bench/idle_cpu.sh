#!/usr/bin/env bash
# Processor time of ゆびまる during a timed run that waits for a key (only its clocks move),
# against a bare Qt window refreshing two labels every 10 and 100 ms, on a private Xvfb: the
# CPU time (user + system, all threads, from /proc/<pid>/stat) each uses over the same span;
# median of ROUNDS spans each, taken in turns.
#
#   bench/idle_cpu.sh [BUILD_DIR] [ROUNDS] [SECONDS] [OTHER_YUBIMARU...]
#       (defaults: build/ci, 5 rounds, 10 s)
#
# BUILD_DIR must hold the targets yubimaru and clock_window. Any further yubimaru binaries
# (an older build, say) take their turns too, so builds can be compared side by side: figures
# on a shared machine vary by half from one span to the next.
#
# ゆびまる starts in a temporary folder holding copies of data/Key.conf and the sounds; Start
# is clicked, the start message closed with Enter, and the span begins a second later.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$repo/build/ci}" 2>/dev/null && pwd) || {
    echo "idle_cpu.sh: no build folder ${1:-$repo/build/ci}" >&2
    exit 2
}
rounds=${2:-5}
seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
others=("$@")

# On a private X server, and only there: the windows must not land on a desktop.
if [ -z "${YUBIMARU_IDLE_ON_XVFB:-}" ]; then
    YUBIMARU_IDLE_ON_XVFB=1 exec "$repo/tests/support/with_xvfb.sh" "$0" "$build_dir" "$rounds" "$seconds" "${others[@]}"
fi

for target in src/yubimaru bench/clock_window; do
    if [ ! -x "$build_dir/$target" ]; then
        echo "idle_cpu.sh: $build_dir/$target is not built" >&2
        exit 2
    fi
done

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-idle.XXXXXX") || exit 1
program_pid=""
# shellcheck source=tests/support/stop_process.sh disable=SC1091
source "$repo/tests/support/stop_process.sh"
# Runs from the EXIT trap.
# shellcheck disable=SC2317
cleanup() {
    stop_process "$program_pid"
    rm -rf "$work_dir"
}
trap cleanup EXIT

programs=("$build_dir/src/yubimaru" "$build_dir/bench/clock_window" "${others[@]}")
names=("yubimaru" "clock window")
for other in "${others[@]}"; do names+=("$other"); done
ticks_per_second=$(getconf CLK_TCK)

# User + system time of a process and all its threads so far, in clock ticks.
cpu_ticks() {
    # Fields 14 and 15 of /proc/<pid>/stat; the command name in field 2 may hold blanks.
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Clicks Start in ゆびまる's main window and closes the start message with Enter.
start_timed_run() {
    local main box x y
    main=$(xdotool search --sync --onlyvisible --name '^ゆびまる$' | head -n 1)
    sleep 1  # mapped is not yet painted and ready for a click
    eval "$(xdotool getwindowgeometry --shell "$main")"
    # The Start button's centre: its frame at 416, 204 and the button at 12, 20, 121 x 101.
    x=$((X + 416 + 12 + 60))
    y=$((Y + 204 + 20 + 50))
    xdotool mousemove "$x" "$y" click 1
    for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^ゆびまる$' | grep -vx "$main" | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" key Return
}

# One span of program $1 (an index into programs: the clock window is 1, every other is a
# ゆびまる build); prints the CPU time in ms.
measure() {
    local program=${programs[$1]} before after
    if [ "$1" -ne 1 ]; then
        cp "$repo/data/Key.conf" "$repo/data/failed.wav" "$repo/data/newrecord.wav" "$work_dir/"
        (cd "$work_dir" && exec "$program") >/dev/null 2>&1 &
        program_pid=$!
        start_timed_run || { echo "idle_cpu.sh: the timed run did not start" >&2; return 1; }
    else
        "$program" >/dev/null 2>&1 &
        program_pid=$!
        xdotool search --sync --onlyvisible --name '^clock window$' >/dev/null
    fi
    sleep 1
    before=$(cpu_ticks "$program_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$program_pid")
    stop_process "$program_pid"
    program_pid=""
    echo $(((after - before) * 1000 / ticks_per_second))
}

declare -a spans
for ((i = 0; i < rounds; i++)); do
    for p in "${!programs[@]}"; do
        ms=$(measure "$p") || exit 1
        spans[p]+="$ms "
    done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "CPU time over ${seconds} s of a timed run waiting for a key, under Xvfb, median of $rounds (load average $(cut -d' ' -f1-3 /proc/loadavg))"
yardstick=$(printf '%s' "${spans[1]}" | median)
for p in "${!programs[@]}"; do
    m=$(printf '%s' "${spans[p]}" | median)
    awk -v name="${names[p]}" -v m="$m" -v s="$seconds" -v y="$yardstick" -v all="${spans[p]}" \
        'BEGIN { printf "%-40s %6d ms  %5.2f %% of a core  %5.2fx the clock window   (%s)\n", name, m, m / s / 10, (y > 0 ? m / y : 0), all }'
done
echo "goal: yubimaru well under the clock window"
