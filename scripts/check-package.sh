#!/usr/bin/env bash
# Checks the Debian package as a user would get it: Debian's own checker (lintian), its control
# fields, its file list, and the launcher, icons and store entry of a scratch install (dpkg -x)
# with the program that they name.
# Usage: scripts/check-package.sh [path/to/quelvara_<version>_<arch>.deb]
set -euo pipefail
deb=${1:-}
[ -z "$deb" ] || deb=$(realpath -- "$deb")
cd "$(dirname "$0")/.."

app_id=org.quelvara.Quelvara
# The sizes the build drew the icon at, from the header the build reads them from.
mapfile -t icon_sizes < <(grep -o "kIconSizes{[0-9, ]*}" src/pictures/IconSizes.h | grep -o "[0-9]\+")
errors=0
checks=0

ok() { checks=$((checks + 1)); echo "ok    $*"; }
bad() { checks=$((checks + 1)); errors=$((errors + 1)); echo "FAIL  $*"; }
check() {  # check "what" command...: passes when the command succeeds
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then ok "$what"; else bad "$what"; fi
}

if [ -z "$deb" ]; then
    shopt -s nullglob
    debs=(build/quelvara_*.deb)
    shopt -u nullglob
    if [ ${#debs[@]} -ne 1 ]; then
        echo "FAIL  expected one build/quelvara_*.deb, found ${#debs[@]}; run 'make package' first"
        exit 1
    fi
    deb=${debs[0]}
fi
[ -f "$deb" ] || { echo "FAIL  no such package: $deb"; exit 1; }
deb=$(realpath -- "$deb")
echo "Checking $deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --- Control fields -------------------------------------------------------------------------
version=$(sed -n 's/^project(Quelvara VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quelvara ] && ok "Package is quelvara" || bad "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] && ok "Version is $version" \
    || bad "Version is '$(field Version)', the project says '$version'"
maintainer="Equipa Quelvara <equipa@quelvara.example.org>"
[ "$(field Maintainer)" = "$maintainer" ] && ok "Maintainer" || bad "Maintainer is '$(field Maintainer)'"

# Each dependency without its version, alternatives kept together ("a | b").
depends=$(field Depends | tr ',' '\n' | sed -e 's/([^)]*)//g' -e 's/  */ /g' -e 's/^ //' -e 's/ $//')
for wanted in libqt6widgets6 libqt6gui6 libqt6core6 libfluidsynth3 libsdl2-2.0-0 \
    "timgm6mb-soundfont | fluid-soundfont-gm" fonts-liberation fonts-comic-neue; do
    if grep -qxF -- "$wanted" <<<"$depends"; then ok "Depends on $wanted"; else bad "Depends lacks $wanted"; fi
done

recommends=$(field Recommends || true)
for wanted in qt6-translations-l10n qt6-wayland; do
    grep -qw -- "$wanted" <<<"$recommends" && ok "Recommends $wanted" \
        || bad "Recommends is '$recommends', without $wanted"
done

# Every dependency must name a real package: apt resolves them without installing anything.
if command -v apt-get >/dev/null; then
    if apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 \
        && grep -q '^Inst quelvara\|^Conf quelvara\|quelvara is already' "$scratch/apt.log"; then
        ok "apt can satisfy every dependency"
    else
        bad "apt cannot install the package:"
        sed 's/^/      /' "$scratch/apt.log" | tail -15
    fi
fi

# --- File list ------------------------------------------------------------------------------
expected=(
    "-rwxr-xr-x ./usr/games/quelvara"
    "-rw-r--r-- ./usr/share/man/man6/quelvara.6.gz"
    "-rw-r--r-- ./usr/share/doc/quelvara/changelog.gz"
    "-rw-r--r-- ./usr/share/applications/$app_id.desktop"
    "-rw-r--r-- ./usr/share/metainfo/$app_id.metainfo.xml"
    "-rw-r--r-- ./usr/share/doc/quelvara/copyright"
    "-rw-r--r-- ./usr/share/doc/quelvara/README.md"
)
for size in "${icon_sizes[@]}"; do
    expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
dpkg-deb --contents "$deb" >"$scratch/contents"
# Mode and path of every file that is not a directory, sorted, against the list above.
awk '$1 !~ /^d/ { print $1, $6 }' "$scratch/contents" | sort >"$scratch/files"
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
if diff -u "$scratch/expected" "$scratch/files" >"$scratch/files.diff"; then
    ok "the package holds exactly the expected ${#expected[@]} files with the expected modes"
else
    bad "the file list differs (- expected, + in the package):"
    sed 's/^/      /' "$scratch/files.diff"
fi
if awk '$2 != "root/root" { exit 1 }' "$scratch/contents"; then
    ok "every entry belongs to root/root"
else
    bad "entries not owned by root/root"
fi

# The newest changelog entry is this version's.
changelog_top=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/quelvara/changelog.gz \
    | gzip -dc | sed -n 1p) || changelog_top=""
[[ "$changelog_top" == "quelvara ($version) "* ]] && ok "the changelog's newest entry is $version" \
    || bad "the changelog begins '$changelog_top'"

# --- Debian's checker -----------------------------------------------------------------------
# Every error and every warning fails; notes for information are shown but pass.
if command -v lintian >/dev/null; then
    set +e
    lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1
    status=$?
    set -e
    # As root it warns about itself on its own line; that is no finding on the package.
    grep -v 'running with root privileges is not recommended' "$scratch/lintian.log" \
        >"$scratch/lintian.tags" || true
    if [ "$status" -eq 0 ] && ! grep -q '^[EW]: ' "$scratch/lintian.tags"; then
        ok "lintian finds no error and no warning"
    else
        bad "lintian (status $status):"
    fi
    sed 's/^/      /' "$scratch/lintian.tags"
else
    bad "lintian is not installed (scripts/install-deps.sh installs it)"
fi

# --- Scratch install --------------------------------------------------------------------------
root=$scratch/root
dpkg -x "$deb" "$root"
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
program=$root/usr/games/quelvara

check "the program is an executable ELF file" \
    bash -c '[ -x "$1" ] && [ "$(head -c 4 "$1" | od -An -c | tr -d " ")" = "177ELF" ]' _ "$program"
check "the program holds no benchmark switch" \
    bash -c '! grep -qa QUELVARA_BENCH "$1"' _ "$program"
if ldd "$program" >"$scratch/ldd" 2>&1 && ! grep -q 'not found' "$scratch/ldd"; then
    ok "every shared library of the program is found"
else
    bad "missing shared libraries:"
    grep 'not found' "$scratch/ldd" | sed 's/^/      /'
fi

# It exits 0 on hints and warnings too, so any remark counts.
if desktop-file-validate "$desktop" >"$scratch/desktop.log" 2>&1 && [ ! -s "$scratch/desktop.log" ]; then
    ok "desktop-file-validate passes without remarks"
else
    bad "desktop-file-validate:"
    sed 's/^/      /' "$scratch/desktop.log"
fi
check "appstreamcli validate passes" appstreamcli validate --no-net "$metainfo"
# validate-tree also checks that the store entry, its launcher and its icon fit together.
if appstreamcli validate-tree --no-net "$root" >"$scratch/tree.log" 2>&1; then
    ok "appstreamcli validate-tree passes"
else
    bad "appstreamcli validate-tree:"
    sed 's/^/      /' "$scratch/tree.log"
fi

# The launcher must start the installed program and show the installed icon.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -1; }
[ "$(desktop_key Exec)" = /usr/games/quelvara ] && [ -x "$root$(desktop_key Exec)" ] \
    && ok "the launcher starts /usr/games/quelvara" || bad "the launcher's Exec is '$(desktop_key Exec)'"
[ "$(desktop_key Icon)" = "$app_id" ] && ok "the launcher's icon is $app_id" \
    || bad "the launcher's Icon is '$(desktop_key Icon)'"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    && ok "the store entry launches $app_id.desktop" || bad "the store entry names another launcher"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in "${icon_sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ]; then
        ok "icon ${size}x${size} is a ${size}x${size} PNG"
    else
        bad "icon ${size}x${size} is missing or has another size"
    fi
done

# The installed program starts and keeps running; it writes its tune into a private folder.
config=$scratch/config
mkdir -p "$config"
set +e
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$config SDL_AUDIODRIVER=dummy \
    timeout 5 "$program" >"$scratch/run.log" 2>&1
status=$?
set -e
if [ "$status" -eq 124 ]; then
    ok "the installed program starts and runs"
else
    bad "the installed program ended with status $status:"
    sed 's/^/      /' "$scratch/run.log" | tail -15
fi
[ -s "$config/quelvara/som.mid" ] && ok "the program wrote its tune to \$XDG_CONFIG_HOME/quelvara/som.mid" \
    || bad "no tune in \$XDG_CONFIG_HOME/quelvara after start"

echo
if [ "$errors" -eq 0 ]; then
    echo "Package check: all $checks checks hold for $(basename "$deb")"
else
    echo "Package check: $errors of $checks checks failed for $(basename "$deb")"
    exit 1
fi
