#!/usr/bin/env bash
# End to end: the example roll-out batch file, run by Wine's cmd.exe as a startup script would run it.
# Usage: test_batch.sh Kovalith.exe uidriver.exe lock-usb.bat
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"; fi
. "$(dirname "$0")/lib.sh"
KOVALITH=$1
UIDRIVER=$2
e2e_start
dir=$WINEPREFIX/drive_c/deploy
mkdir -p "$dir"
cp "$KOVALITH" "$3" "$dir/"

run_bat() {
  "$WINE" cmd /c 'C:\deploy\lock-usb.bat' "$@" >"$TMP/out" 2>/dev/null
  RC=$?
  OUT=$(tr -d '\r' <"$TMP/out" | grep -v '^Device is' || true)
}

run_bat secret
check "locks: status" "$RC" 0
check "locks: says so" "$OUT" "USB mass storage is locked."
check "locks: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
check "locks: password" "$(reg_bytes HKCU 'SOFTWARE\Tolvane\Kovalith' Pass)" "$(scramble_hex secret)"

run_bat other
check "already locked: still reports locked" "$RC $OUT" "0 USB mass storage is locked."
check "already locked: keeps the first password" "$(reg_bytes HKCU 'SOFTWARE\Tolvane\Kovalith' Pass)" "$(scramble_hex secret)"

run_bat
check "no password: usage status" "$RC" 5

# A refused start (here an unsupported Windows version) is reported through the status.
reset_state
set_windows_version win7
"$WINE" "$UIDRIVER" messagebox 20000 >/dev/null &
run_bat secret
wait
check "refused: status" "$RC" 7
check "refused: says so" "$OUT" "USB mass storage is NOT locked (Kovalith status 7)."
check "refused: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"

e2e_finish
