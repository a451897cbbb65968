#!/usr/bin/env bash
# Takes the screenshots of the README and the store entry: the real game under Xvfb, a game
# under way with some pairs already found, at scale 1 and at QT_SCALE_FACTOR=2.
# Needs xvfb, xdotool, imagemagick and pulseaudio; never touches the real settings (a scratch
# XDG_CONFIG_HOME) and plays into a private sound server's null sink, so that the game opens its
# tune as on a desktop instead of reporting a missing sound device over the board.
# Usage: data/screenshots/take-screenshots.sh [build/src/window/quelvara] [output folder]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../../build/src/window/quelvara}")
out=$(realpath "${2:-$here}")

if [ "${QUELVARA_IN_XVFB:-}" != 1 ]; then
    for tool in xvfb-run xdotool convert import pulseaudio; do
        command -v "$tool" >/dev/null || { echo "needs $tool (xvfb, xdotool, imagemagick, pulseaudio)"; exit 1; }
    done
    for scale in 1 2; do
        QUELVARA_IN_XVFB=1 SCALE=$scale xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$program" "$out"
    done
    exit 0
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -n "${pulse:-}" ] && kill "$pulse" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/pulse"
chmod 700 "$work/pulse"
XDG_RUNTIME_DIR=$work/pulse HOME=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
    -L "module-null-sink sink_name=nullsink" -L module-always-sink >/dev/null 2>&1 &
pulse=$!
for _ in $(seq 100); do [ -S "$work/pulse/native" ] && break; sleep 0.05; done

PULSE_SERVER=unix:$work/pulse/native XDG_CONFIG_HOME=$work/config QT_SCALE_FACTOR=$SCALE \
    "$program" 2>/dev/null &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Quelvara$' | head -1)
sleep 1

# The board lies 3 pixels into the client area, under the menu bar; a cell is 49 pixels with
# a 1-pixel line after it, all times the scale.
height=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
menu=$((height - 457 * SCALE))
cell_x() { echo $(((3 + $1 * 50) * SCALE)); }
cell_y() { echo $((menu + (3 + $1 * 50) * SCALE)); }
click() {  # click BUTTON COLUMN ROW
    xdotool mousemove --window "$wid" $(($(cell_x "$2") + 24 * SCALE)) $(($(cell_y "$3") + 24 * SCALE)) click "$1"
    sleep 0.15
}
shot() { import -window "$wid" "$1"; }

# Turn the cards two by two and note each picture by its pixels, then turn them back.
declare -A seen
for ((i = 0; i < 96; i += 2)); do
    a=$i b=$((i + 1))
    click 1 $((a / 8)) $((a % 8))
    click 1 $((b / 8)) $((b % 8))
    shot "$work/look.png"
    for n in $a $b; do
        sig=$(convert "$work/look.png" -crop "$((49 * SCALE))x$((49 * SCALE))+$(cell_x $((n / 8)))+$(cell_y $((n % 8)))" \
            +repage -format '%#' info:)
        seen[$sig]="${seen[$sig]:-} $n"
    done
    click 3 0 0
done

# Clear a dozen pairs, then turn up one more pair for the picture.
cleared=0
for sig in "${!seen[@]}"; do
    # Pairs that met by chance are already off the board, and all empty places look alike.
    read -r a b rest <<<"${seen[$sig]}"
    [ -n "${b:-}" ] && [ -z "${rest:-}" ] || continue
    click 1 $((a / 8)) $((a % 8))
    click 1 $((b / 8)) $((b % 8))
    cleared=$((cleared + 1))
    [ "$cleared" -le 12 ] || break
    click 3 0 0
done
sleep 1.2  # let the status strip show the latest second
shot "$out/quelvara-scale$SCALE.png"
echo "wrote $out/quelvara-scale$SCALE.png"
