#!/usr/bin/env bash
# Fails on any name in src/ that breaks the naming rules of docs/style.md, as .clang-tidy has
# them. Needs a configured build folder for the compile commands (default: build).
# Usage: scripts/check-names.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v run-clang-tidy >/dev/null || {
    echo "run-clang-tidy was not found. Install the Debian package clang-tidy." >&2
    exit 1
}
[ -f "$build/compile_commands.json" ] || {
    echo "No $build/compile_commands.json: configure the build first (make build)." >&2
    exit 1
}
# Every source file of the program; its headers are checked through them.
mapfile -t files < <(git ls-files -- 'src/*.cpp')
# The compile commands without the precompiled Qt headers, which are GCC's and which clang cannot
# read; each file then also shows that it includes what it uses.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
python3 - "$build/compile_commands.json" "$commands/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"))
PY
run-clang-tidy -quiet -p "$commands" -j "$(nproc)" "${files[@]/#/$PWD/}" >"$build/names.log" 2>&1 || {
    grep -E "(error|warning):" "$build/names.log" | sort -u >&2
    exit 1
}
echo "names: ${#files[@]} files as docs/style.md has them"
