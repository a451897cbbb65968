#!/usr/bin/env bash
# The README's two commands where nothing was installed: a new Debian 12 root made from Debian's
# registry, this commit cloned into root's own home folder (mode 0700, as in a CI container),
# then `make run` until its window is seen on an X server of this machine's and closed by the
# menu's Ctrl+X, then `make test`, both as root. With --user, `make test` once more as an
# ordinary user with sudo, from that user's home folder. Nothing is kept from one run to the next.
# Needs root (or sudo) and mmdebstrap (installed when missing); the host's X tools for the window.
# What it saw (the window, a box before it, each command's output) is left in build/fresh-root/.
# Usage: scripts/fresh-root.sh [--user] [--runs N] [--keep]
#   --runs N  run `make test` N times in a row in the root (default 1)
#   --keep    leave the root in place (its path is printed) rather than removing it
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

as_user=0
runs=1
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --user) as_user=1 ;;
        --runs) runs=$2; shift ;;
        --keep) keep=1 ;;
        *) echo "usage: $0 [--user] [--runs N] [--keep]" >&2; exit 2 ;;
    esac
    shift
done

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=JOBS "$0" "$@"
fi
for tool in mmdebstrap:mmdebstrap Xvfb:xvfb openbox:openbox xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ -n "${missing[*]:-}" ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

commit=$(git rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/quelvara-fresh-root.XXXXXX")
root=$work/root
log=$work/log
mkdir -p "$log"
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    # The window and the logs stay for a person to look at.
    mkdir -p "$repo/build/fresh-root" && cp -r "$log/." "$repo/build/fresh-root/" 2>/dev/null || true
    if [ "$keep" -eq 1 ]; then
        echo "The root is kept in $root"
    else
        rm -rf --one-file-system "$work"
    fi
    exit $status
}
trap cleanup EXIT

started=$EPOCHREALTIME
step_start=$started
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }
step() {  # step "what": the time since the last step
    local now=$EPOCHREALTIME
    printf '%-44s %5s s\n' "$1" "$(seconds "$step_start" "$now")"
    step_start=$now
}

# What a Debian 12 installation starts with: the release, its updates and its security archive.
mmdebstrap --quiet --variant=apt --include=git,make,ca-certificates,sudo bookworm "$root" \
    "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main" >"$log/mmdebstrap" 2>&1 ||
    { cat "$log/mmdebstrap"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet --no-hardlinks "$repo" "$root/root/quelvara"
git -C "$root/root/quelvara" checkout --quiet --detach "$commit"
step "made the root, cloned $(git rev-parse --short HEAD)"

# Runs a command line in the root as root, in mount and process namespaces of its own: whatever
# it starts ends with it, and nothing it mounts is seen outside. Each line of its output goes to
# the log with the time it came, so that the steps inside one command can be timed.
in_root() {
    local name=$1
    shift
    unshare --mount --pid --fork --kill-child --mount-proc="$root/proc" bash -c '
        root=$1; shift
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
        mount -t sysfs sys "$root/sys"
        mount -t tmpfs -o mode=1777 tmp "$root/tmp"
        mount -t tmpfs -o mode=0755 run "$root/run"
        exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM=dumb \
            LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            ${JOBS:+JOBS=$JOBS} DISPLAY="${DISPLAY_IN_ROOT:-}" bash -c "$*"
    ' bash "$root" "$@" 2>&1 | while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done >"$log/$name"
    return "${PIPESTATUS[0]}"
}
# The time from the start of a command's log to its first line that matches.
since_start() {
    awk -v pattern="$2" 'NR == 1 { first = $1 } $0 ~ pattern { printf "%.0f", $1 - first; exit }' \
        "$log/$1"
}
show_failure() {
    echo "FAIL  $1; the last lines of its output:"
    tail -n 60 "$log/$2" | cut -d' ' -f2-
    exit 1
}

# `make run`, shown on an X server of this machine's: the root shares this machine's network, and
# so the X server's abstract socket, so it needs nothing installed for the display.
display=$(( $$ % 400 + 600 ))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$log/xvfb" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
DISPLAY=":$display" openbox >"$log/openbox" 2>&1 &
pids+=($!)
run_start=$EPOCHREALTIME
export DISPLAY_IN_ROOT=":$display"
in_root make-run 'cd /root/quelvara && make run' &
game=$!
pids+=($game)
# The window is the one titled exactly "Quelvara" with the menu bar; a box about the sound may
# come first, with the same title: each box is answered as a player would, by its button.
window=
for _ in $(seq 3600); do
    kill -0 "$game" 2>/dev/null || break
    for w in $(DISPLAY=":$display" xdotool search --onlyvisible --name '^Quelvara$' 2>/dev/null); do
        geometry=$(DISPLAY=":$display" xdotool getwindowgeometry "$w" 2>/dev/null | grep Geometry)
        width=${geometry##* }; width=${width%x*}
        if [ "${width:-0}" -ge 600 ]; then window=$w; else box=$w; fi
    done
    if [ -n "${box:-}" ]; then
        DISPLAY=":$display" import -window root "$log/box.png" 2>/dev/null || true
        DISPLAY=":$display" xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
        box=
    fi
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || { wait "$game" || true; show_failure "make run showed no window" make-run; }
sleep 2
DISPLAY=":$display" import -window root "$log/window.png"
DISPLAY=":$display" xdotool windowactivate --sync "$window" key ctrl+x
status=0
for _ in $(seq 300); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then show_failure "the game did not end within 30 s of Ctrl+X" make-run; fi
wait "$game" || status=$?
[ "$status" -eq 0 ] || show_failure "make run ended with status $status" make-run
[ -f "$root/root/.config/quelvara/Quelvara.ini" ] ||
    show_failure "the game's close wrote no Quelvara.ini" make-run
install=$(since_start make-run '\[1/')
printf '%-44s %5s s\n' "make run: installed the game's packages" "$install"
step "make run: built, the window seen and closed"

export DISPLAY_IN_ROOT=
for run in $(seq "$runs"); do
    in_root "make-test-$run" 'cd /root/quelvara && make test' ||
        show_failure "make test (run $run) failed" "make-test-$run"
    if [ "$run" -eq 1 ]; then
        printf '%-44s %5s s\n' "make test: installed the tests' packages" \
            "$(since_start make-test-1 '\[1/|ninja: no work')"
        printf '%-44s %5s s\n' "make test: built" \
            "$(since_start make-test-1 'Test project')"
    fi
    step "make test (run $run): $(grep -o '[0-9]*% tests passed.*' "$log/make-test-$run" | head -1)"
done

if [ "$as_user" -eq 1 ]; then
    in_root make-test-user 'useradd --create-home --shell /bin/bash player &&
        echo "player ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/player &&
        git clone --quiet --no-checkout /root/quelvara /home/player/quelvara &&
        git -C /home/player/quelvara checkout --quiet --detach '"$commit"' &&
        chown -R player: /home/player/quelvara &&
        cd /home/player/quelvara &&
        runuser -u player -- env HOME=/home/player make test' ||
        show_failure "make test as a user failed" make-test-user
    step "make test as a user: $(grep -o '[0-9]*% tests passed.*' "$log/make-test-user" | head -1)"
fi
printf '%-44s %5s s\n' "in all" "$(seconds "$started" "$EPOCHREALTIME")"
