#!/usr/bin/env bash
# Makes the program's two sounds with sox: 16-bit PCM, 44.1 kHz, mono.
#   failed.wav    — a short low buzz for a wrong key (under 0.3 s; the drill waits for it)
#   newrecord.wav — a bright rising arpeggio and a held chord for a new record (about 1.5 s)
# Dither is off and sox runs in repeatable mode, so the files come out the same every time.
set -euo pipefail
cd "$(dirname "$0")"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sox_quiet=(sox -D -R --no-show-progress)
format=(-r 44100 -c 1)

# Two detuned square waves a semitone apart, low and rough; a quick fade keeps the edges clickless.
"${sox_quiet[@]}" "${format[@]}" -n "${format[@]}" -b 16 failed.wav \
    synth 0.22 square 98 synth 0.22 square mix 104 gain -8 \
    lowpass 1800 gain -n -4 fade 0.005 0.22 0.04

# C major arpeggio, one plucked note after another, then the chord rings out.
notes=(C5 E5 G5 C6)
parts=()
for i in "${!notes[@]}"; do
    "${sox_quiet[@]}" "${format[@]}" -n "${format[@]}" -b 16 "$tmp/note$i.wav" \
        synth 0.13 pluck "${notes[$i]}" fade 0 0.13 0.03
    parts+=("$tmp/note$i.wav")
done
"${sox_quiet[@]}" -c 4 -r 44100 -n "${format[@]}" -b 16 "$tmp/chord.wav" \
    synth 0.9 pluck C5 pluck E5 pluck G5 pluck C6 remix - fade 0 0.9 0.5
"${sox_quiet[@]}" "${parts[@]}" "$tmp/chord.wav" -b 16 newrecord.wav gain -n -3

for file in failed.wav newrecord.wav; do
    printf '%s: %s s\n' "$file" "$(soxi -D "$file")"
done
