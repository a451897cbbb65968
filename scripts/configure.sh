#!/usr/bin/env bash
# Configures a build directory with Ninja, quietly: cmake's own report only on failure.
# Usage: scripts/configure.sh <build directory> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
# A directory configured earlier with another generator is configured afresh; its old objects
# are left to be rebuilt.
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    rm -rf "$cache" "$build/CMakeFiles"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# Warnings from the configure stay visible.
grep -A6 '^CMake Warning' "$log" >&2 || true
