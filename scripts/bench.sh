#!/usr/bin/env bash
# Measures Kovalith.exe: its size and imports per build, and under Wine (x64 and x86, each in its own prefix) its time against Wine's reg.exe doing the same registry work; and the roll-out summary over 300 reports.
# Usage: scripts/bench.sh [runs]   (after scripts/test.sh has built both programs)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-9}
. scripts/wine-env.sh

echo "== Size and imports (targets: x64 under 256 KB, x86 under 320 KB, no DLL outside Windows)"
for arch in x64 x86; do
  exe=build/windows-$arch/Kovalith.exe
  tool=$([ $arch = x64 ] && echo x86_64 || echo i686)
  dlls=$($tool-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | tr '\n' ' ')
  printf '%-4s %7d bytes (%3d KB)  imports: %s\n' "$arch" "$(stat -c %s "$exe")" $(( $(stat -c %s "$exe") / 1024 )) "$dlls"
done

# The programs as the release zip carries them (scripts/release.sh), where one was made.
for zip in dist/Kovalith-*.zip; do
  [ -f "$zip" ] || continue
  unzip -l "$zip" | awk -v z="$(basename "$zip")" '/Kovalith\.exe$/ { printf "%-4s %7d bytes (%3d KB)  in %s\n", ($4 ~ /x64/ ? "x64" : "x86"), $1, $1 / 1024, z }'
done

work=$(mktemp -d)
x_start
trap 'x_stop; rm -rf "$work"' EXIT
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

archs=(x64)
if scripts/probe-i386.sh; then archs+=(x86); else echo "(x86 not timed: this kernel does not run 32-bit x86 code)"; fi
for arch in "${archs[@]}"; do
  wine_use "$arch"
  export WINEPREFIX=$work/prefix-$arch
  wine_prefix_ready
  usbstor_ready
  "$WINE" "$KOVALITH" /I: >/dev/null 2>&1 || true   # warm the file cache and the server

  info=() query=() cycle=() adds=() bare=()
  for ((i = 0; i < RUNS; i++)); do  # interleaved, so that drift touches all alike
    info+=("$(ms "$WINE" "$KOVALITH" /I:)")
    query+=("$(ms "$WINE" reg query "$USBSTOR" /v start)")
    bare+=("$(ms "$WINE" "$UIDRIVER" regbytes HKLM "$USBSTOR_PATH" start)")
    cycle+=("$(ms bash -c '"$1" "$2" /S:bench && "$1" "$2" /U:bench' _ "$WINE" "$KOVALITH")")
    adds+=("$(ms bash -c '"$1" reg add "$2" /v start /t REG_DWORD /d 4 /f && "$1" reg add "$2" /v start /t REG_DWORD /d 3 /f' _ "$WINE" "$USBSTOR")")
  done
  m_info=$(printf '%s\n' "${info[@]}" | median)
  m_query=$(printf '%s\n' "${query[@]}" | median)
  m_cycle=$(printf '%s\n' "${cycle[@]}" | median)
  m_adds=$(printf '%s\n' "${adds[@]}" | median)
  m_bare=$(printf '%s\n' "${bare[@]}" | median)

  echo "== $arch under $(basename "$WINE") ($WINEARCH prefix), median of $RUNS interleaved runs (targets: /I: at most 1.2 x reg query; cycle at most 1.1 x two reg add)"
  printf '%-40s %6s ms\n' "Kovalith.exe /I:" "$m_info" "reg.exe query start" "$m_query"
  printf '%-40s %6s\n' "ratio" "$(ratio "$m_info" "$m_query")"
  printf '%-40s %6s ms\n' "a process that only reads start" "$m_bare"
  printf '%-40s %6s ms\n' "Kovalith.exe /S: then /U:" "$m_cycle" "reg.exe add start 4, then 3" "$m_adds"
  printf '%-40s %6s\n' "ratio" "$(ratio "$m_cycle" "$m_adds")"
  if [ "$arch" = x64 ]; then
    # The roll-out summary over 300 reports, as a morning's run of usb-report.bat reads them.
    reports=$WINEPREFIX/drive_c/reports
    mkdir -p "$reports"
    for ((n = 1; n <= 300; n++)); do
      state=locked; [ $((n % 10)) -eq 0 ] && state='not locked'
      printf 'PC%03d;2026/12/12 21:35:09.88;%s;0;4;locked\r\n' "$n" "$state" >"$reports/PC$(printf %03d $n).txt"
    done
    cp examples/usb-report.bat "$WINEPREFIX/drive_c/"
    "$WINE" cmd /c 'C:\usb-report.bat C:\reports' >/dev/null 2>&1 || true  # warm
    summary=()
    for ((i = 0; i < RUNS; i++)); do summary+=("$(ms "$WINE" cmd /c 'C:\usb-report.bat C:\reports')"); done
    printf '%-40s %6s ms\n' "usb-report.bat over 300 reports" "$(printf '%s\n' "${summary[@]}" | median)"
  fi
  "$WINESERVER" -k
done
