#!/usr/bin/env bash
# Builds everything and runs every test: the test suite inside a private network, the core tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a while.
#   ./test.sh           all of it (what CI runs)
#   ./test.sh --quick   only the normal build and its tests
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
jobs=$(nproc)
quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/install-deps

step() { printf '\n=== %s\n' "$*"; }

step "layering and format"
scripts/check-includes
scripts/check-format

step "build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

export QT_QPA_PLATFORM=offscreen
run_ctest() { # build dir, extra ctest arguments
    local dir=$1; shift
    scripts/in-test-network ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

step "tests"
run_ctest build

[ "$quick" = 1 ] && exit 0

step "tests again under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DK7_WERROR=ON -DK7_SANITIZE=ON \
    -DK7_NO_GUI=ON -DK7_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan

step "fuzz targets (${FUZZ_SECONDS:=30} s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DK7_FUZZ=ON -DK7_NO_GUI=ON -DK7_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_all
scripts/run-fuzzers build-fuzz/fuzz "$FUZZ_SECONDS"
