#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test: natively under the sanitizers, and under wine64.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

for preset in native fuzz windows-x64 windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

status=0
ctest --preset native || status=1
ctest --preset fuzz || status=1
ctest --preset windows-x64 || status=1
exit $status
