#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the programs on this machine's loopback card:
# the install helper writes the logger's network settings, then K7Logger runs in the foreground
# (Ctrl-C stops it). Everything it writes stays under ./run.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

export K7_COMMON_APPDATA="$root/run/appdata"
export XDG_CONFIG_DIRS="$root/run/xdg"
export XDG_CONFIG_HOME="$root/run/config"
export K7_SERVICE_BACKEND=process
export K7_SERVICE_STATE_DIR="$root/run/services"
mkdir -p "$K7_COMMON_APPDATA" "$XDG_CONFIG_DIRS/Quillfaire" "$XDG_CONFIG_HOME"

# The settings the desktop program would have stored: the loopback card and the relay port.
settings="$XDG_CONFIG_DIRS/Quillfaire/K7.conf"
if [ ! -f "$settings" ]; then
    cat >"$settings" <<'INI'
[General]
NIC%20Address=127.0.0.1
NIC%20MAC%20Address=00:00:00:00:00:00
Logger%20UDP%20port=52100
INI
fi

build/installhelper/TelvinetIpK7InstallHelper
echo "run.sh: network settings: $K7_COMMON_APPDATA/Quillfaire/Helmsview/helmsview.ini"
echo "run.sh: log files: $K7_COMMON_APPDATA/Quillfaire/K7Logs"
echo "run.sh: telnet console on 127.0.0.1:24000; add an account to $settings as"
echo "        [Logger%20console%20accounts] <name>=<hash from: openssl passwd -6>"
echo "run.sh: the desktop program is not built yet; starting K7Logger (Ctrl-C stops it)"
exec build/logger/K7Logger -console
