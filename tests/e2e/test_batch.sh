#!/usr/bin/env bash
# End to end: the example roll-out batch file, run by Wine's cmd.exe as a startup script would run it.
. "$(dirname "$0")/lib.sh"
e2e_start
dir=$WINEPREFIX/drive_c/deploy
mkdir -p "$dir"
cp "$KOVALITH" "$KOVALITH_ROOT/examples/lock-usb.bat" "$dir/"

# run_bat ARGS...: sets RC, and OUT: the batch file's own lines (whether a program that start
# runs writes to the same output is up to Windows), joined by "|".
run_bat() {
  wine_run cmd /c 'C:\deploy\lock-usb.bat' "$@" >"$TMP/out"
  RC=$?
  OUT=$(tr -d '\r' <"$TMP/out" | grep -v '^Device is' | paste -sd '|')
}

locks() {
  run_bat secret
  check "locks: status" "$RC" 0
  check "locks: what it says" "$OUT" "USB mass storage is locked."
  check "locks: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "locks: password" "$(pass_bytes)" "$(scramble_hex secret)"

  run_bat other
  check "already locked: still reports locked" "$RC $OUT" "0 USB mass storage is locked."
  check "already locked: keeps the first password" "$(pass_bytes)" "$(scramble_hex secret)"
}

usage() {
  run_bat
  check "no password: status" "$RC" 5
  check "no password: what it says" "$OUT" "usage: lock-usb.bat PASSWORD"
  check "no password: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

# A refused start (here an unsupported Windows version) is reported through the status.
refused() {
  set_windows_version win7
  ui messagebox 30000 >/dev/null &
  local dismiss=$!
  run_bat secret
  wait $dismiss
  check "refused: the box was shown and dismissed" "$?" 0
  check "refused: status" "$RC" 7
  check "refused: what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 7)."
  check "refused: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

block locks
block usage
block refused
e2e_finish
