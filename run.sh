#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the programs.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

echo
echo "Built the shared core libraries, their tests and benchmarks in build/."
echo "The programs (Helmsview, K7Logger, TelvinetIpK7InstallHelper) are not built yet, so there"
echo "is nothing to start. Run ./test.sh to run every test."
