#!/usr/bin/env bash
# Renders the icon's PNG sizes from yubimaru.svg into png/<size>.png with rsvg-convert
# (package librsvg2-bin). The PNGs are kept in the repository so a build needs no renderer;
# run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert not found (apt-get install librsvg2-bin)" >&2; exit 1; }

mkdir -p png
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png yubimaru.svg --output "png/$size.png"
done
