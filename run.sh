#!/usr/bin/env bash
# Sets up the machine, builds the programs the demo starts (not the tests and benchmarks: test.sh
# builds those) and runs the demo on this machine's loopback card: K7Logger, a studio of six
# emulated Trells and a spare one that only the locator hears (K7Studio) and Helmsview on them.
# Everything they write stays under ./run. Ctrl-C, or closing Helmsview's main window, stops all
# three. Without a display Helmsview runs on Xvfb and saves images of its main window to
# run/helmsview.png and beside it: the Log page, the Audio Player page of the unit that plays
# clips, the Locator page and the Alarms dock with a silence failure (see scripts/demo-stack).
#
# The three run in a private network namespace of this user (no root needed), as the tests do:
# there `lo` carries multicast and 224.0.0.0/4 is routed to it, so nothing leaves the machine and
# the logger hears the units whatever other cards the machine has.
# Where user namespaces are not allowed the demo runs on the machine's own loopback card, which the
# logger then finds by its address (127.0.0.1) beside the zero MAC.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_UNITY_BUILD=ON >/dev/null
cmake --build build -j "$(nproc)" --target demo

if scripts/in-test-network true 2>/dev/null; then
    exec scripts/in-test-network scripts/demo-stack build run
fi
echo "run.sh: no private network namespace for this user; running on the machine's loopback card"
exec scripts/demo-stack build run
