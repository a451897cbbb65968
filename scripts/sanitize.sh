#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a build directory of
# its own and runs the whole test suite there. Debug at -O1 keeps the build lean and the run quick.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ASAN_BUILD:-build-asan}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUELVARA_SANITIZE=ON -DQUELVARA_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Leaks LeakSanitizer should not report are listed, with the reason, in tests/lsan.supp.
# strndup is left to the C library: libxkbcommon-x11, which the desktop tests load, asks for
# more bytes than an atom's name holds and relies on strndup stopping at its end, which the
# intercepting copy reports as an overflow. The project's own code calls no strndup.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_strndup=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
# A time limit means nothing in an instrumented build: the board-lookup budget is left to the
# normal run, and so is the long run of sessions against the model: it goes through the same
# code as the short one, which runs here, and would take some twenty minutes of two cores more.
cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 900 -LE '^model$' \
    -E '^PictureCatalogue\.AFullBoardOfLookupsIsCheap$'
