#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need; does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format clang-tidy python3
    qt6-base-dev libgl-dev qt6-translations-l10n
    libfluidsynth-dev libsdl2-dev libpulse-dev timgm6mb-soundfont
    fonts-liberation fonts-comic-neue
    googletest libgtest-dev
    xvfb xauth pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber dbus-daemon
    openbox xdotool imagemagick x11-utils
    dpkg-dev desktop-file-utils appstream lintian man-db
    clang libclang-rt-14-dev libbenchmark-dev valgrind python3-clang stress-ng
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
