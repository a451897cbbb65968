#!/usr/bin/env bash
# Lays all 82 board pictures on the board's silver, three times enlarged, to judge them as a player would.
set -euo pipefail
dir="${1:-$(dirname "$0")/../../assets/pictures}"
out="${2:-/tmp/sheet.png}"
files=()
for n in $(seq 1 75); do files+=("$dir/BMP$n.bmp"); done
for n in $(seq 1 6); do files+=("$dir/DECK$n.bmp"); done
files+=("$dir/EMPTY.bmp")
montage "${files[@]}" -filter point -resize 300% -tile 12x -geometry +3+3 \
    -background 'rgb(192,192,192)' -label '' "$out"
echo "$out"
