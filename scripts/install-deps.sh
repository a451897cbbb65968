#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need; does nothing when all are present.
# With --tests, also the private sound servers and the load the audio tier and the benchmarks
# start (PulseAudio, PipeWire and its pulse server, stress-ng), the second SoundFont, and the
# Wayland tier's compositor and screen grabber (sway, grim).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format clang-tidy python3
    qt6-base-dev libgl-dev libxcb1-dev qt6-translations-l10n qt6-wayland libwayland-dev
    libfluidsynth-dev libsdl2-dev libpulse-dev timgm6mb-soundfont
    fonts-liberation fonts-comic-neue
    googletest libgtest-dev libgmock-dev
    xvfb xauth sox
    openbox xdotool imagemagick x11-utils wmctrl
    dpkg-dev desktop-file-utils appstream lintian man-db
    clang libclang-rt-14-dev libbenchmark-dev valgrind python3-clang
)
# The sound servers, and what each starts for every user's session once installed: the tests
# start their own, privately, so a desktop keeps the server it runs.
servers=(pulseaudio pipewire pipewire-pulse wireplumber)
autostart=(pulseaudio.socket pulseaudio.service pipewire.socket pipewire.service
    pipewire-pulse.socket pipewire-pulse.service wireplumber.service)
# Both General MIDI SoundFonts a system may have, so that the tune is heard with each; the second
# one becomes the system's default-GM.sf2 (it ranks above TimGM6mb), as any MIDI program brings it.
if [ "${1:-}" = "--tests" ]; then
    packages+=("${servers[@]}" pulseaudio-utils dbus-daemon stress-ng fluid-soundfont-gm sway grim)
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

newServers=()
for p in "${missing[@]}"; do
    for s in "${servers[@]}"; do [ "$p" = "$s" ] && newServers+=("$p"); done
done

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A server installed here for the tests alone is not started for anyone's session: two servers
# started at login would contend for the one sound socket.
if [ ${#newServers[@]} -gt 0 ] && command -v systemctl >/dev/null; then
    units=()
    for u in "${autostart[@]}"; do
        for s in "${newServers[@]}"; do
            case "$u" in "$s".*) units+=("$u") ;; esac
        done
    done
    [ ${#units[@]} -eq 0 ] || $sudo systemctl --global disable "${units[@]}" >/dev/null 2>&1 || true
fi
