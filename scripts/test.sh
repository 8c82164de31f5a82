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

# Every preset's tests in one ctest run, as many at a time as there are processors (two at
# least), the longest first (COST): no processor waits while the last test of one preset runs
# alone. Each Windows test has a processor of its own for all its Wine processes (RESOURCE_GROUPS
# cpus:1; scripts/pinned.sh): ctest hands them out from this list.
. scripts/cpus.sh
read -ra cpus <<<"$(allowed_cpus)"
jobs=${#cpus[@]}
[ "$jobs" -ge 2 ] || jobs=2
all=build/all-tests
mkdir -p "$all"
printf 'subdirs("%s/build/native" "%s/build/fuzz" "%s/build/windows-x86" "%s/build/windows-x64")\n' \
  "$PWD" "$PWD" "$PWD" "$PWD" >"$all/CTestTestfile.cmake"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": ['
  sep=
  for id in "${cpus[@]}"; do printf '%s{"id": "%s", "slots": 1}' "$sep" "$id"; sep=', '; done
  printf ']}]}\n'
} >"$all/cpus.json"
status=0
ctest --test-dir "$all" -j "$jobs" --resource-spec-file "$PWD/$all/cpus.json" --output-on-failure || status=1
step "ctest, every preset, $jobs at a time"
printf 'scripts/test.sh: %s\n' "${times[@]}"
echo "scripts/test.sh: $(( $(date +%s) - start )) s"
exit $status
