#!/usr/bin/env bash
# Start-up of ゆびまる against a bare Qt Widgets window of the same size, on a private Xvfb:
# time from exec to the window mapped and to the window painted, CPU time used by then, and
# resident memory once it has settled; median of 7 starts each, taken in turns in one run,
# with the ratios.
#
#   bench/startup.sh [BUILD_DIR] [ROUNDS]      (defaults: build/ci and 7)
#
# BUILD_DIR must hold the targets yubimaru, bare_window and startup_probe (configure it with
# -DCMAKE_BUILD_TYPE=Release -DYUBIMARU_BENCH=ON, or use the ci preset). The program starts
# in a temporary working folder holding copies of data/Key.conf and the sounds, and is ended
# with SIGTERM (it saves "Key.conf" there, which is thrown away).
#
# Three programs take turns: ゆびまる, the bare window (a plain QWidget), and the bare window
# with one QLabel of Japanese text ("--label"). A window that shows no text never starts
# fontconfig or FreeType; the labelled one shows what any window with text pays for that.
#
# bench/startup_probe times each start from outside: it spawns the program, catches the map
# of its window as an X event, then reads the screen every 0.5 ms until probe squares of known
# colour show inside the window (ゆびまる: the black question label and the window background
# #efefef; the bare windows: their background at the centre and at a corner), so "painted" is
# late by under 1 ms. CPU time is that of the program's threads up to "painted"; on a busy
# machine it varies far less than the wall times do. One unrecorded start of each comes
# first, so all find the page cache and fontconfig's cache warm.
#
# Goal: ゆびまる within 1.2x the bare window in time to painted and 1.3x in resident memory.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$repo/build/ci}" 2>/dev/null && pwd) || {
    echo "startup.sh: no build folder ${1:-$repo/build/ci}" >&2
    exit 2
}
rounds=${2:-7}

# On a private X server, and only there: the windows must not land on a desktop.
if [ -z "${YUBIMARU_STARTUP_ON_XVFB:-}" ]; then
    YUBIMARU_STARTUP_ON_XVFB=1 exec "$repo/tests/support/with_xvfb.sh" "$0" "$build_dir" "$rounds"
fi

for target in src/yubimaru bench/bare_window bench/startup_probe; do
    if [ ! -x "$build_dir/$target" ]; then
        echo "startup.sh: $build_dir/$target is not built" >&2
        exit 2
    fi
done

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-startup.XXXXXX") || exit 1
trap 'rm -rf "$work_dir"' EXIT
cp "$repo/data/Key.conf" "$repo/data/failed.wav" "$repo/data/newrecord.wav" "$work_dir/"
cd "$work_dir" || exit 1

names=("yubimaru" "bare window" "bare + label")

# One start of program $1 (an index into names); prints
# "mapped_ms painted_ms cpu_ms rss_kb anon_kb".
start() {
    local probe="$build_dir/bench/startup_probe"
    case $1 in
        0) "$probe" 170,78,000000 5,5,efefef -- "$build_dir/src/yubimaru" ;;
        1) "$probe" 345,185,efefef 5,5,efefef -- "$build_dir/bench/bare_window" ;;
        2) "$probe" 345,185,efefef 5,5,efefef -- "$build_dir/bench/bare_window" --label ;;
    esac 2>/dev/null
}

runs=("" "" "")
for ((i = -1; i < rounds; i++)); do
    for program in 0 1 2; do
        line=$(start "$program") || {
            echo "startup.sh: ${names[program]} did not start and paint" >&2
            exit 1
        }
        ((i >= 0)) && runs[program]+="$line"$'\n'
    done
done

# The median of each column of the lines on standard input.
medians() {
    local lines column
    lines=$(cat)
    for column in 1 2 3 4 5; do
        printf '%s\n' "$lines" | awk -v c="$column" 'NF { print $c }' | sort -g |
            awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
    done
}
program_medians=$(printf '%s' "${runs[0]}" | medians)
bare_medians=$(printf '%s' "${runs[1]}" | medians)
label_medians=$(printf '%s' "${runs[2]}" | medians)

echo "start-up under Xvfb, median of $rounds starts each (load average $(cut -d' ' -f1-3 /proc/loadavg))"
awk -v p="$program_medians" -v b="$bare_medians" -v l="$label_medians" 'BEGIN {
    split(p, P); split(b, B); split(l, L)
    head = "%-26s %9s %9s %9s %9s %9s\n"
    row = "%-26s %9.1f %9.1f %9.1f %9.1f %9.1f\n"
    ratio = "%-26s %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx\n"
    printf head, "", "mapped", "painted", "CPU", "VmRSS", "RssAnon"
    printf head, "", "(ms)", "(ms)", "(ms)", "(MB)", "(MB)"
    printf row, "yubimaru", P[1], P[2], P[3], P[4] / 1024, P[5] / 1024
    printf row, "bare window", B[1], B[2], B[3], B[4] / 1024, B[5] / 1024
    printf row, "bare window + label", L[1], L[2], L[3], L[4] / 1024, L[5] / 1024
    printf ratio, "yubimaru / bare", P[1] / B[1], P[2] / B[2], P[3] / B[3], P[4] / B[4], P[5] / B[5]
    printf ratio, "yubimaru / bare + label", P[1] / L[1], P[2] / L[2], P[3] / L[3], P[4] / L[4], P[5] / L[5]
    printf "goal: yubimaru / bare <= 1.20x painted, <= 1.30x VmRSS\n"
}'
echo "each start (mapped painted CPU rss_kb anon_kb):"
for program in 0 1 2; do
    printf '%s\n' "${runs[program]}" | sed "/^$/d; s/^/  ${names[program]}: /"
done
