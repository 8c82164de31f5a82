#!/usr/bin/env bash
# End to end: a USB storage device plugged in before the lock, its driver a stand-in service registered as USBSTOR; Kovalith's dialog, /E:, event 1000 and the start-up run's report say what the service manager answers.
. "$(dirname "$0")/lib.sh"
e2e_start
# The prefix's USBSTOR service (scripts/wine-env.sh) runs the stand-in from here.
cp "$KOVALITH_BUILD/tests-posix/tests/usbstor_standin.exe" "$WINEPREFIX/drive_c/usbstor_standin.exe"
share=$WINEPREFIX/drive_c/share
reports=$WINEPREFIX/drive_c/reports
mkdir -p "$share"
cp "$KOVALITH" "$KOVALITH_BUILD/KovalithFleet.exe" "$share/"

control() { ui text "$MAIN_CAPTION" "$1" | xxd -p | tr -d '\n'; }
box() { ui messagebox 15000 | xxd -p | tr -d '\n'; }
box_of() { sjis "$1"$'\n'"$2"$'\n'"$3"$'\n'; }
keep_running() { wine_run reg add "$USERKEY" /v FinFlag /t REG_DWORD /d "$1" /f >/dev/null; }

L3_TEXT=USB大容量記憶装置デバイスのブロックしました。
L3=$(box_of 処理完了 "$L3_TEXT" information)
L3_IN_USE=$(box_of 処理完了 "$L3_TEXT"$'\r\n\r\n'ロック前から接続されているUSB記憶装置が使用中です。$'\r\n'取り外すか、PCを再起動するまで使用できます。$'\r\n'これから接続するデバイスはブロックされます。 information)

# /E: until it answers WANT, for up to 10 s: a service stops a moment after it is asked to. Sets RC and OUT.
effective_until() {
  local i
  for ((i = 0; i < 20; i++)); do
    run_k /E:
    [ "$RC" -eq "$1" ] && return 0
    sleep 0.5
  done
}
# A device plugged in: Windows loads the driver, the service starts (start pending, then
# running: in use either way). Removed: it stops.
plugged_in() { wine_run sc start USBSTOR >/dev/null || fail "the stand-in service did not start"; }
removed() { wine_run sc stop USBSTOR >/dev/null; }
# Between blocks: whatever a failed block left running is stopped, and given time to stop.
unplug() { removed; sleep 2; }
# The start-up run by hand (/BYHAND: Wine's token is never LocalSystem's); its report, and its lines joined by "|".
startup_run() {
  rm -rf "$reports" && mkdir -p "$reports"
  wine_run "$share/KovalithFleet.exe" /BYHAND fleet 'C:\reports' >"$TMP/out"
  RC=$?
  OUT=$(kit_lines "$TMP/out")
  REPORT=$(cat "$reports"/*.txt 2>/dev/null | tr -d '\r')
}
field() { printf '%s' "$REPORT" | LC_ALL=C cut -d';' -f"$1"; }

# --- A device in use at a lock from the dialog: the status and the message say it stays usable
in_use_dialog() {
  plugged_in || return
  keep_running 1
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the dialog did not open" || return
  check "status before" "$(control $IDC_STATUS)" "$(sjis 解除中)"
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "lock: the message" "$(box)" "$L3_IN_USE"
  check "lock: the status" "$(control $IDC_STATUS)" "$(sjis 'ロック中(使用中)')"
  check "lock: event 1000" "$(events | cut -d'|' -f1,3-)" "0x0004 0x400003e8 sid 0x0005|$W_DIALOG|3|$W_RECORDED|$W_DRIVER_IN_USE"
  ui click "$MAIN_CAPTION" $IDOK
  ended
  check "lock: the program's status" "$RC" 0
  check "lock: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  run_k /E:
  check "/E:" "$RC $OUT" "14 $(hex 'Device is Locked, but a USB storage device in use stays usable until it is removed'$'\n')"
  run_k /I:
  check "/I: as it always was" "$RC $OUT" "4 $(hex 'Device is Locked'$'\n')"
  # The dialog opened again on the locked PC shows the same.
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the dialog did not open again" || return
  check "status at the start" "$(control $IDC_STATUS)" "$(sjis 'ロック中(使用中)')"
  ui click "$MAIN_CAPTION" $IDOK
  ended
  # The device removed: the lock holds for every device.
  removed
  effective_until 4
  check "removed: /E:" "$RC $OUT" "4 $(hex 'Device is Locked'$'\n')"
}

# --- Nothing plugged in: the lock is whole, as before
stopped_dialog() {
  keep_running 1
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the dialog did not open" || return
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "lock: the message" "$(box)" "$L3"
  check "lock: the status" "$(control $IDC_STATUS)" "$(sjis ロック中)"
  ui click "$MAIN_CAPTION" $IDOK
  ended
  run_k /E:
  check "/E:" "$RC $OUT" "4 $(hex 'Device is Locked'$'\n')"
}

# --- The start-up run locks at a PC's start, a device plugged in already: its report says so
in_use_startup_run() {
  plugged_in || return
  startup_run
  check "status" "$RC" 0
  check "the report: locked, a device in use" "$(field 3),$(field 14),$(field 15),$(field 16)" "locked,in use,-,1.0.0.9"
  check "the lines" "$OUT" "$(sj 'USB大容量記憶装置はロック中です。|USB記憶装置が使用中です。取り外すかPCを再起動するまで使用できます。')"
  removed
  effective_until 4
  startup_run
  check "removed: the report" "$RC,$(field 3),$(field 14)" "0,locked,not in use"
  check "removed: the lines" "$OUT" "$(sj 'USB大容量記憶装置はロック中です。')"
}

stopped_startup_run() {
  startup_run
  check "the report: locked, nothing in use" "$RC,$(field 3),$(field 4),$(field 14)" "0,locked,0,not in use"
  check "the lines" "$OUT" "$(sj 'USB大容量記憶装置はロック中です。')"
}

block in_use_dialog
unplug
block stopped_dialog
block in_use_startup_run
unplug
block stopped_startup_run
e2e_finish
