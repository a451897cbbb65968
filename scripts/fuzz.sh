#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and runs each of them.
#   scripts/fuzz.sh                 10 million executions per target (the full run)
#   scripts/fuzz.sh runs N          N executions per target
#   scripts/fuzz.sh seconds N       about N seconds per target (CI uses 30)
# New inputs go to $FUZZ_BUILD/fuzz-corpus; the seeds under tests/fuzz/corpus stay untouched.
# A failing input is saved under $FUZZ_BUILD/fuzz-artifacts: copy it to
# tests/fuzz/regressions/<target>/ so the normal tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-runs}
count=${2:-10000000}
case "$mode" in
    runs) limit=(-runs="$count") ;;
    seconds) limit=(-max_total_time="$count") ;;
    *) echo "usage: $0 [runs N | seconds N]" >&2; exit 2 ;;
esac

build=${FUZZ_BUILD:-build-fuzz}
targets=(settings_ini int_convert wav_image midi_image soundfont_cut)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQUELVARA_FUZZ=ON -DQUELVARA_WERROR=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]/#/fuzz_}"

failed=()
for t in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$t"
    artifacts="$build/fuzz-artifacts/$t"
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz_$t: ${limit[*]}"
    # One process, no forking: the run count is then exactly the executions made.
    if ! ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/fuzz_$t" "${limit[@]}" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/corpus/$t" 2>"$build/fuzz-$t.log"; then
        failed+=("$t")
    fi
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|ERROR|property broken' \
        "$build/fuzz-$t.log" || true
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzz targets that failed: ${failed[*]} (logs in $build/fuzz-<target>.log)" >&2
    exit 1
fi
echo "All fuzz targets ran clean."
