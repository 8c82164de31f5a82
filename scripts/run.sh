#!/usr/bin/env bash
# Installs what is missing, builds Kovalith.exe and runs it under wine64 in a private Japanese Windows XP prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
export WINEPREFIX=$PWD/build/run-prefix
scripts/wine-run.sh build/windows-x64/Kovalith.exe "$@"
