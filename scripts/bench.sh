#!/usr/bin/env bash
# Measures Kovalith.exe and KovalithFleet.exe: sizes and imports per build, and under Wine (x64 and x86, each in its own prefix) Kovalith's time against Wine's reg.exe doing the same registry work, a lock and an unlock recording who against 1.0.0.7's; the summary over 300 and 10,000 reports, plain and with /EXPECT: /HTML: /HISTORY:; a PC's start-up run.
# Usage: scripts/bench.sh [runs]   (after scripts/test.sh has built both programs)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-9}
. scripts/wine-env.sh

echo "== Size and imports (targets: x64 under 256 KB, x86 under 320 KB, no DLL outside Windows)"
for arch in x64 x86; do
  for program in Kovalith KovalithFleet; do
    exe=build/windows-$arch/$program.exe
    tool=$([ $arch = x64 ] && echo x86_64 || echo i686)
    dlls=$($tool-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | tr '\n' ' ')
    printf '%-4s %-18s %7d bytes (%3d KB)  imports: %s\n' "$arch" "$program.exe" "$(stat -c %s "$exe")" $(( $(stat -c %s "$exe") / 1024 )) "$dlls"
  done
done

# The programs as the release zip carries them (scripts/release.sh), where one was made.
for zip in dist/Kovalith-*.zip; do
  [ -f "$zip" ] || continue
  unzip -l "$zip" | awk -v z="$(basename "$zip")" '/Kovalith(Fleet)?\.exe$/ { n = $4; sub(/.*\//, "", n); printf "%-4s %-18s %7d bytes (%3d KB)  in %s\n", ($4 ~ /x64/ ? "x64" : "x86"), n, $1, $1 / 1024, z }'
done

work=$(mktemp -d)
x_start
trap 'x_stop; rm -rf "$work"' EXIT
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Kovalith as it was before it recorded who locked and unlocked (1.0.0.7), built beside this one,
# so that a lock and an unlock with the record are timed against the same without it.
EARLIER_COMMIT=${KOVALITH_EARLIER_COMMIT:-81f2bf1}
EARLIER=
if git cat-file -e "$EARLIER_COMMIT^{commit}" 2>/dev/null; then
  git worktree add --detach "$work/earlier" "$EARLIER_COMMIT" >/dev/null 2>&1
  if (cd "$work/earlier" && cmake --preset windows-x64 >/dev/null && cmake --build build/windows-x64 --target Kovalith >/dev/null); then
    EARLIER=$work/earlier/build/windows-x64/Kovalith.exe
  fi
  trap 'x_stop; git worktree remove --force "$work/earlier" >/dev/null 2>&1; rm -rf "$work"' EXIT
fi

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
  if [ "$arch" = x64 ] && [ -n "$EARLIER" ]; then
    cp "$EARLIER" "$work/Kovalith-earlier.exe"
    now=() before=()
    for ((i = 0; i < RUNS; i++)); do
      now+=("$(ms bash -c '"$1" "$2" /S:bench && "$1" "$2" /U:bench' _ "$WINE" "$KOVALITH")")
      before+=("$(ms bash -c '"$1" "$2" /S:bench && "$1" "$2" /U:bench' _ "$WINE" "$work/Kovalith-earlier.exe")")
    done
    m_now=$(printf '%s\n' "${now[@]}" | median) m_before=$(printf '%s\n' "${before[@]}" | median)
    printf '%-40s %6s ms\n' "/S: then /U:, recording who" "$m_now" "the same, 1.0.0.7 (no record)" "$m_before"
    printf '%-40s %6s   (target: no visible cost)\n' "ratio" "$(ratio "$m_now" "$m_before")"
  fi
  if [ "$arch" = x64 ]; then
    # The summary over 300 and 10,000 reports, warm (targets: 10,000 in at most 1 s), through the
    # launcher as a morning's run reads them, and the program alone.
    cp examples/usb-report.bat examples/lock-usb.bat "$(dirname "$KOVALITH")/KovalithFleet.exe" "$KOVALITH" "$WINEPREFIX/drive_c/"
    # The least a summary can cost: a bare program that lists the folder and reads every file.
    cat >"$work/listread.c" <<'C'
#include <windows.h>
int main(int argc, char** argv) {
    char pattern[MAX_PATH], path[MAX_PATH], bytes[513];
    WIN32_FIND_DATAA found;
    wsprintfA(pattern, "%s\\*.txt", argv[1]);
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        wsprintfA(path, "%s\\%s", argv[1], found.cFileName);
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        DWORD got = 0;
        if (file != INVALID_HANDLE_VALUE) ReadFile(file, bytes, sizeof bytes, &got, NULL), CloseHandle(file);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return argc > 2;
}
C
    x86_64-w64-mingw32-gcc -O2 -o "$WINEPREFIX/drive_c/listread.exe" "$work/listread.c"
    for count in 300 10000; do
      reports=$WINEPREFIX/drive_c/reports-$count
      mkdir -p "$reports"
      python3 - "$reports" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for n in range(1, count + 1):
    name = "PC%05d" % n
    state = "not locked;2;3;not locked;-" if n % 10 == 0 else "locked;0;4;locked;given"
        # Every third PC carries the record of its last unlock, as a kit of 1.0.0.8 reports it.
    records = "OFFICE\\admin%03d;2026/12/11 23:00:00;dialog;2026/12/12 12:00:00" % (n % 100) if n % 3 == 0 else "-;-;-;-"
    with open(os.path.join(folder, name + ".txt"), "wb") as f:
        f.write(("%s;2026/12/12 21:35:09;%s;lock;local;%s;1.0.0.8\r\n" % (name, state, records)).encode())
# The directory's list of the PCs: every one, and 1% that never reported.
with open(os.path.join(folder, "..", "expected-%d.list" % count), "wb") as f:
    f.write("".join('"PC%05d$"\r\n' % n for n in range(1, count + count // 100 + 1)).encode())
PY
      "$WINE" cmd /c "C:\\usb-report.bat C:\\reports-$count" >/dev/null 2>&1 || true  # warm
      via=() alone=() listed=() full=()
      rm -f "$WINEPREFIX/drive_c/history-$count.csv"
      for ((i = 0; i < RUNS; i++)); do
        via+=("$(ms "$WINE" cmd /c "C:\\usb-report.bat C:\\reports-$count")")
        alone+=("$(ms "$WINE" "$WINEPREFIX/drive_c/KovalithFleet.exe" /SUMMARY "C:\\reports-$count")")
        listed+=("$(ms "$WINE" "$WINEPREFIX/drive_c/listread.exe" "C:\\reports-$count")")
        full+=("$(ms "$WINE" "$WINEPREFIX/drive_c/KovalithFleet.exe" /SUMMARY "C:\\reports-$count" "/EXPECT:C:\\expected-$count.list" \
          "/HTML:C:\\usb-$count.html" "/HISTORY:C:\\history-$count.csv")")
      done
      m_alone=$(printf '%s\n' "${alone[@]}" | median) m_listed=$(printf '%s\n' "${listed[@]}" | median)
      m_full=$(printf '%s\n' "${full[@]}" | median)
      printf '%-40s %6s ms\n' "usb-report.bat over $count reports" "$(printf '%s\n' "${via[@]}" | median)" \
        "KovalithFleet.exe /SUMMARY, $count" "$m_alone" "a bare list and read of them" "$m_listed"
      printf '%-40s %6s   (target: at most 1.2)\n' "ratio" "$(ratio "$m_alone" "$m_listed")"
      printf '%-40s %6s ms\n' "the same with /EXPECT: /HTML: /HISTORY:" "$m_full"
      printf '%-40s %6s   (target: at most 1.2)\n' "ratio to the plain summary" "$(ratio "$m_full" "$m_alone")"
    done
    # A PC's start-up run on a locked PC: copy, check, lock, check, password check, report
    # (target: at most 0.5 s; lock-usb.bat of 1.0.0.5 took about 1.1 s here).
    mkdir -p "$WINEPREFIX/drive_c/reports-run"
    "$WINE" "$WINEPREFIX/drive_c/KovalithFleet.exe" bench 'C:\reports-run' >/dev/null 2>&1 || true
    via=() alone=() one=()
    for ((i = 0; i < RUNS; i++)); do
      via+=("$(ms "$WINE" cmd /c 'C:\lock-usb.bat bench C:\reports-run')")
      alone+=("$(ms "$WINE" "$WINEPREFIX/drive_c/KovalithFleet.exe" bench 'C:\reports-run')")
      one+=("$(ms "$WINE" "$KOVALITH" /I:)")
    done
    m_alone=$(printf '%s\n' "${alone[@]}" | median) m_one=$(printf '%s\n' "${one[@]}" | median)
    printf '%-40s %6s ms\n' "lock-usb.bat, a locked PC's start" "$(printf '%s\n' "${via[@]}" | median)" \
      "KovalithFleet.exe, the same" "$m_alone" "one Kovalith.exe /I: beside it" "$m_one"
    printf '%-40s %6s   (target: at most 3)\n' "ratio" "$(ratio "$m_alone" "$m_one")"
  fi
  "$WINESERVER" -k
done
