#!/usr/bin/env bash
# Installs what is missing, builds Kovalith.exe and opens it under wine64 in a private Japanese Windows XP prefix.
# Arguments are passed to the program (for instance /I:). Without a display, the dialog runs under
# Xvfb: a picture of it is saved, and the state is shown through /I:.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64
. scripts/wine-env.sh
export WINEPREFIX=$PWD/build/run-prefix
wine_prefix_ready
KOVALITH=$PWD/build/windows-x64/Kovalith.exe
UIDRIVER=$PWD/build/windows-x64/tests-posix/tests/uidriver.exe
usbstor='HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR'
# The prefix's own USBSTOR key, unlocked, the first time: nothing outside the prefix is touched.
"$WINE" reg query "$usbstor" /v start >/dev/null 2>&1 ||
  "$WINE" reg add "$usbstor" /v start /t REG_DWORD /d 3 /f >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  status=0
  "$WINE" "$KOVALITH" "$@" || status=$?
  echo "Kovalith.exe ended with status $status"
  exit $status
fi

xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  . scripts/wine-env.sh
  "$WINE" "$1" >/dev/null 2>&1 &
  "$WINE" "$2" wait Kovalith 15000
  UIDRIVER=$2 shoot Kovalith "$3"
  "$WINE" "$2" command Kovalith 1
  wait
  echo "No display here: the dialog ran under Xvfb; its picture is $3"
  printf "State (Kovalith.exe /I:): "
  "$WINE" "$1" /I: || true
' run "$KOVALITH" "$UIDRIVER" "$PWD/build/kovalith.png"
