#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test: natively under the sanitizers, and under Wine (x86 and x64).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
# Each step's time, said again at the end: where the test command's time goes.
times=()
mark=$start
step() { times+=("$1: $(( $(date +%s) - mark )) s"); mark=$(date +%s); }

scripts/install-deps.sh
step "install-deps.sh"

for preset in native fuzz windows-x64 windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  step "build $preset"
done

status=0
for preset in native fuzz windows-x86 windows-x64; do
  ctest --preset "$preset" || status=1
  step "ctest $preset"
done
printf 'scripts/test.sh: %s\n' "${times[@]}"
echo "scripts/test.sh: $(( $(date +%s) - start )) s"
exit $status
