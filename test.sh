#!/usr/bin/env bash
# Builds everything and runs every test: the test suite inside a private network, every benchmark
# once with the least work, each product source compiled on its own, the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a while.
#   ./test.sh           all of it (what CI runs)
#   ./test.sh --quick   only the normal build and its tests
# Its builds keep only line tables as debug information (K7_LEAN_DEBUG_INFO), which is enough for
# backtraces and sanitizer reports and makes them build and link faster, and compile each product
# library in a few large units (K7_UNITY_BUILD).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
jobs=$(nproc)
quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/install-deps

step() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

step "layering, format and the names in README.md"
scripts/check-includes
scripts/check-format
scripts/check-readme-names

step "build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_WERROR=ON -DK7_LEAN_DEBUG_INFO=ON \
    -DK7_UNITY_BUILD=ON >/dev/null
cmake --build build -j "$jobs"

export QT_QPA_PLATFORM=offscreen
run_ctest() { # build dir, extra ctest arguments
    local dir=$1; shift
    scripts/in-test-network ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

step "tests"
run_ctest build

[ "$quick" = 1 ] && exit 0

step "benchmarks, once each with the least work"
scripts/run-benchmarks build/bench build/bench-quick "$jobs"

step "each product source compiled on its own, as a tree configured by hand compiles it"
scripts/check-standalone build-standalone "$jobs"

step "tests again under AddressSanitizer and UndefinedBehaviorSanitizer"
# One clang build serves the sanitized tests and the fuzz targets, so the product code is compiled
# twice in all, not three times.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DK7_WERROR=ON \
    -DK7_SANITIZE=ON -DK7_FUZZ=ON -DK7_NO_GUI=ON -DK7_BENCH=OFF -DK7_LEAN_DEBUG_INFO=ON \
    -DK7_UNITY_BUILD=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-sanitize

# The targets share a budget of about three minutes of wall time, run side by side on every core,
# so adding targets or running on a small machine does not stretch the run: 10 to 60 s each.
targets=$(find build-sanitize/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable | wc -l)
if [ -z "${FUZZ_SECONDS:-}" ]; then
    FUZZ_SECONDS=$(( 180 * jobs / (targets > 0 ? targets : 1) ))
    FUZZ_SECONDS=$(( FUZZ_SECONDS < 10 ? 10 : FUZZ_SECONDS > 60 ? 60 : FUZZ_SECONDS ))
fi
step "fuzz targets ($targets, $FUZZ_SECONDS s each, $jobs at a time)"
scripts/run-fuzzers build-sanitize/fuzz "$FUZZ_SECONDS" "$jobs"
step "done"
