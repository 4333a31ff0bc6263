#!/usr/bin/env bash
# Start-up of ゆびまる against a bare Qt Widgets window of the same size showing one line of
# Japanese text, on a private Xvfb: time from exec to the window mapped and to the window painted,
# CPU time used by then, and resident memory once it has settled; median of 7 starts each, taken
# in turns in one run, with the ratios.
#
#   bench/startup.sh [BUILD_DIR] [ROUNDS] [pieces]      (defaults: build/ci and 7)
#
# BUILD_DIR must hold the targets yubimaru, bare_window and startup_probe (configure it with
# -DCMAKE_BUILD_TYPE=Release -DYUBIMARU_BENCH=ON, or use the ci preset). The program starts
# in a temporary working folder holding copies of data/Key.conf and the sounds, with a private
# runtime folder for its folder lock, and is ended with SIGTERM (it saves "Key.conf" there,
# which is thrown away).
#
# Three programs take turns: ゆびまる, the bare window with one QLabel of Japanese text
# ("--label"), and the bare window (a plain QWidget). The labelled window is the floor: any
# window that shows Japanese text pays for fontconfig, FreeType and a CJK face, which a window
# with no text never loads. With "pieces", the labelled window also starts with each library
# ゆびまる could load at start-up preloaded (LD_PRELOAD), to show what each one costs: Qt's
# network library (a QLocalServer), libsndfile with its codec libraries (FLAC, Vorbis, Opus,
# MP3), and the PulseAudio client (which links libsndfile).
#
# bench/startup_probe times each start from outside: it spawns the program, catches the map
# of its window as an X event, then reads the screen every 0.5 ms until probe squares of known
# colour show inside the window (ゆびまる: the black question label and the window background
# #efefef; the bare windows: their background at the centre and at a corner), so "painted" is
# late by under 1 ms. CPU time is that of the program's threads up to "painted"; on a busy
# machine it varies far less than the wall times do. One unrecorded start of each comes
# first, so all find the page cache and fontconfig's cache warm.
#
# Goal: ゆびまる within 1.15x the labelled window in time to painted and 1.2x in resident memory.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$repo/build/ci}" 2>/dev/null && pwd) || {
    echo "startup.sh: no build folder ${1:-$repo/build/ci}" >&2
    exit 2
}
rounds=${2:-7}
pieces=${3:-}

# On a private X server, and only there: the windows must not land on a desktop.
if [ -z "${YUBIMARU_STARTUP_ON_XVFB:-}" ]; then
    YUBIMARU_STARTUP_ON_XVFB=1 exec "$repo/tests/support/with_xvfb.sh" "$0" "$build_dir" "$rounds" "$pieces"
fi

for target in src/yubimaru bench/bare_window bench/startup_probe; do
    if [ ! -x "$build_dir/$target" ]; then
        echo "startup.sh: $build_dir/$target is not built" >&2
        exit 2
    fi
done

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-startup.XXXXXX") || exit 1
trap 'rm -rf "$work_dir"' EXIT
mkdir -m 0700 "$work_dir/runtime" "$work_dir/folder"
export XDG_RUNTIME_DIR=$work_dir/runtime
cp "$repo/data/Key.conf" "$repo/data/failed.wav" "$repo/data/newrecord.wav" "$work_dir/folder/"
cd "$work_dir/folder" || exit 1

names=("yubimaru" "bare window + label" "bare window")
libraries=(/usr/lib/x86_64-linux-gnu/libQt6Network.so.6 /usr/lib/x86_64-linux-gnu/libsndfile.so.1
    /usr/lib/x86_64-linux-gnu/libpulse-simple.so.0)
programs=(0 1 2)
if [ "$pieces" = pieces ]; then
    for library in "${libraries[@]}"; do
        names+=("label + $(basename "$library")")
        programs+=(${#programs[@]})
    done
fi

# One start of program $1 (an index into names); prints
# "mapped_ms painted_ms cpu_ms rss_kb anon_kb".
start() {
    local probe="$build_dir/bench/startup_probe"
    case $1 in
        0) "$probe" 170,78,000000 5,5,efefef -- "$build_dir/src/yubimaru" ;;
        1) "$probe" 345,185,efefef 5,5,efefef -- "$build_dir/bench/bare_window" --label ;;
        2) "$probe" 345,185,efefef 5,5,efefef -- "$build_dir/bench/bare_window" ;;
        *) LD_PRELOAD=${libraries[$1 - 3]} "$probe" 345,185,efefef 5,5,efefef -- "$build_dir/bench/bare_window" --label ;;
    esac 2>/dev/null
}

runs=()
for ((i = -1; i < rounds; i++)); do
    for program in "${programs[@]}"; do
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
echo "start-up under Xvfb, median of $rounds starts each (load average $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-34s %9s %9s %9s %9s %9s\n' "" mapped painted CPU VmRSS RssAnon "" "(ms)" "(ms)" "(ms)" "(MB)" "(MB)"
floor=$(printf '%s' "${runs[1]}" | medians)
for program in "${programs[@]}"; do
    awk -v name="${names[program]}" -v m="$(printf '%s' "${runs[program]}" | medians)" -v f="$floor" 'BEGIN {
        split(m, M); split(f, F)
        printf "%-34s %9.1f %9.1f %9.1f %9.1f %9.1f\n", name, M[1], M[2], M[3], M[4] / 1024, M[5] / 1024
        if (name != "bare window + label")
            printf "%-34s %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx\n", "  / bare window + label", M[1] / F[1], M[2] / F[2],
                M[3] / F[3], M[4] / F[4], M[5] / F[5]
    }'
done
echo "goal: yubimaru / bare window + label <= 1.15x painted, <= 1.20x VmRSS"
echo "each start (mapped painted CPU rss_kb anon_kb):"
for program in "${programs[@]}"; do
    printf '%s\n' "${runs[program]}" | sed "/^$/d; s/^/  ${names[program]}: /"
done
