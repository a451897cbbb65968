#!/usr/bin/env bash
# Fails on any C++ file that differs from the committed .clang-format; `--fix` rewrites them.
# Usage: scripts/check-style.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
    echo "clang-format was not found. Install the Debian package clang-format." >&2
    exit 1
}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -E '^(src|tests|bench|tools)/')
if [ "${1:-}" = --fix ]; then
    clang-format -i -- "${files[@]}"
else
    clang-format --dry-run --Werror -- "${files[@]}"
    echo "style: ${#files[@]} files as .clang-format has them"
fi
