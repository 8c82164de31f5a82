#!/usr/bin/env bash
# End to end: an unlock with an end (/T:) and the relock run (/R:) under Wine's Task Scheduler: the task read back through ITask, the run's table driven directly, and a task that really fires.
. "$(dirname "$0")/lib.sh"
e2e_start

TASK='Kovalith Relock'
# The copy the task runs: in the prefix's Program Files (the x86 build on an x64 prefix sees its own).
program_files() {
  if [ "${WOW64:-}" = 1 ]; then printf '%s' 'C:\Program Files (x86)'; else wine_run cmd /c 'echo %ProgramFiles%' | tr -d '\r'; fi
}
W_RELOCK_TASK=再ロックのタスク
W_NOT_RUNNING='タスク スケジューラ（Task Scheduler サービス）が停止しているか、無効です'
W_NO_LOCK_PASSWORD='ロックのパスワードが HKLM に保存されていません'

# The end as the lock's key keeps it (8 bytes FILETIME, least significant first), as this PC's
# clock shows it: "YYYY/MM/DD HH:MM" in the prefix's zone (the test's own, as Wine reads it).
end_hex() { reg_bytes HKLM "$MACHINE_KEY_PATH" RelockAt; }
end_local() {
  python3 -c 'import sys, datetime
h = sys.argv[1]
t = int.from_bytes(bytes.fromhex(h), "little")
s = t / 1e7 - 11644473600
print(datetime.datetime.fromtimestamp(s).strftime("%Y/%m/%d %H:%M"))' "$1"
}
# A FILETIME SECONDS from now (negative: past), as the value's hex.
filetime_hex() {
  python3 -c 'import sys, time
t = int((time.time() + int(sys.argv[1]) + 11644473600) * 1e7) // 600000000 * 600000000
sys.stdout.write(t.to_bytes(8, "little").hex())' "$1"
}
set_end() { ui regset HKLM "$MACHINE_KEY_PATH" RelockAt 3 "$1" >/dev/null || fail "RelockAt not set"; }
clean_task() { ui taskdelete "$TASK" >/dev/null; }
start_value() { reg_value "$USBSTOR" start; }

# --- /T: arranges the task, then unlocks; every view gives the end
unlock_for() {
  clean_task
  run_k /S:pw
  check "locked" "$RC" 0
  events_mark
  run_k /T:30:pw
  check "/T:30: status" "$RC" 0
  check "/T: prints nothing" "$OUT" ""
  check "/T: start" "$(start_value)" "REG_DWORD 0x3"
  local end at pf
  end=$(end_hex)
  check "/T: RelockAt is 8 bytes" "${#end}" 16
  at=$(end_local "$end")
  pf=$(program_files)
  ui task "$TASK" >"$TMP/task"
  check "task read back through ITask" "$?" 0
  check "task: program" "$(sed -n 1p "$TMP/task")" "$pf\\Kovalith\\Kovalith.exe"
  check "task: no password, the relock's argument alone" "$(sed -n 2p "$TMP/task")" "/R:"
  check "task: working folder" "$(sed -n 3p "$TMP/task")" "$pf\\Kovalith"
  check "task: once at the end, local time" "$(sed -n 4p "$TMP/task")" "$at"
  check "task: at every start too" "$(sed -n 5p "$TMP/task")" "start"
  check "the copy it runs is this build" "$(cmp -s "$KOVALITH" "$WINEPREFIX/drive_c/${pf#C:\\}/Kovalith/Kovalith.exe"; echo $?)" 0
  check "event 1001 gives the end" "$(events)" "0x0004 0x400003e9 sid 0x0006|$(account)|$W_COMMAND_LINE|4|$W_MACHINE|$W_RECORDED|$at"
  run_k /I:
  check "/I: status stays 3" "$RC" 3
  check "/I: says until when" "$OUT" "$(hex "Device is unLocked until $at"$'\n')"
  run_k /E:
  check "/E: unlocked until" "$RC" 17
  # The relock run before the end: nothing.
  run_k /R:
  check "/R: before the end" "$RC" 17
  check "/R: before the end leaves start" "$(start_value)" "REG_DWORD 0x3"
  # Longer: the end and the task replaced.
  run_k /T:1440:pw
  check "/T:1440 status" "$RC" 0
  check "/T:1440 moves the end" "$(end_local "$(end_hex)")" "$(ui task "$TASK" | sed -n 4p)"
  # An unlock without an end takes both away, under the lock's password.
  run_k /U:wrong
  check "/U: wrong password on an unlock with an end" "$RC" 1
  check "... keeps the end" "${#end}" 16
  run_k /U:pw
  check "/U: status" "$RC" 0
  check "/U: removes the end" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  ui task "$TASK" >/dev/null
  check "/U: removes the task" "$?" 1
  # And a lock does too.
  run_k /T:5:pw
  run_k /S:pw
  check "/S: status" "$RC" 0
  check "/S: removes the end" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  ui task "$TASK" >/dev/null
  check "/S: removes the task" "$?" 1
}

# --- What /T: refuses: nothing unlocked, no task
refusals() {
  clean_task
  run_k /S:pw
  local arg
  for arg in /T:0:pw /T:1441:pw /T:abc:pw /T:60 /T::pw /T:-5:pw; do
    run_k "$arg"
    check "$arg: usage" "$RC" 5
  done
  run_k /T:60:wrong
  check "/T: wrong password" "$RC" 1
  check "... start" "$(start_value)" "REG_DWORD 0x4"
  ui task "$TASK" >/dev/null
  check "... no task" "$?" 1
  # A PC whose lock kept no password in its key: nothing to lock again under.
  run_k /U:pw
  ui regdelete HKLM 'SYSTEM\Tolvane' >/dev/null
  wine_run reg delete "$USERKEY" /f >/dev/null 2>&1
  events_mark
  run_k /T:60:
  check "/T: with no lock's password" "$RC" 16
  check "... event 1005" "$(events)" "0x0001 0xc00003ed sid 0x0005|$(account)|$W_COMMAND_LINE|$W_NO_LOCK_PASSWORD|0|-"
}

# --- The Task Scheduler's service disabled and stopped: said, and nothing unlocked
scheduler_stopped() {
  clean_task
  # Wine's service manager reads a service's start type when it starts: disabled, then restarted.
  wine_run reg add 'HKLM\SYSTEM\CurrentControlSet\Services\Schedule' /v Start /t REG_DWORD /d 4 /f >/dev/null
  wine_restart
  check "the service is disabled and stopped" "$(ui scheduler)" 1062
  run_k /S:pw
  events_mark
  run_k /T:30:pw
  check "/T: with the scheduler stopped" "$RC" 16
  check "... start" "$(start_value)" "REG_DWORD 0x4"
  check "... no end" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  check "... event 1005" "$(events)" "0x0001 0xc00003ed sid 0x0005|$(account)|$W_COMMAND_LINE|$W_NOT_RUNNING|1062|-"
  wine_run reg add 'HKLM\SYSTEM\CurrentControlSet\Services\Schedule' /v Start /t REG_DWORD /d 3 /f >/dev/null
  wine_restart
}

# --- The relock run's table, driven directly
relock_table() {
  clean_task
  run_k /S:pw
  run_k /U:pw
  # An end that has come, not locked: locked again under the lock's password, end and task gone.
  set_end "$(filetime_hex -120)"
  ui task "$TASK" >/dev/null
  events_mark
  run_k /R:
  check "/R: end come: status" "$RC" 4
  check "/R: start" "$(start_value)" "REG_DWORD 0x4"
  check "/R: end removed" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  check "/R: event 1000, the task's way in" "$(events)" "0x0004 0x400003e8 sid 0x0005|$(account)|$W_RELOCK_TASK|3|$W_RECORDED|$W_DRIVER_STOPPED"
  run_k /C:pw
  check "/R: the lock's password unlocks" "$RC" 0
  # Beside an open dialog: the single-instance rule stops a command line, not the relock run.
  run_k /U:pw
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the dialog did not open" || return
  run_k /I:
  check "beside the dialog, a command line is refused" "$RC" 9
  set_end "$(filetime_hex -60)"
  run_k /R:
  check "beside the dialog, /R: locks" "$RC" 4
  check "... start" "$(start_value)" "REG_DWORD 0x4"
  end_instance
  # Locked already with an end come: only the end goes.
  set_end "$(filetime_hex -60)"
  run_k /R:
  check "/R: locked, end come" "$RC" 4
  check "... end removed" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  # No end: nothing, whatever the state.
  run_k /R:
  check "/R: no end, locked" "$RC" 4
  run_k /U:pw
  run_k /R:
  check "/R: no end, not locked" "$RC" 3
  check "... start" "$(start_value)" "REG_DWORD 0x3"
  # An end come with no lock's password kept: not locked under none; said.
  set_end "$(filetime_hex -60)"
  wine_run reg delete "$MACHINE_KEY" /v Pass /f >/dev/null
  events_mark
  run_k /R:
  check "/R: no password to lock under" "$RC" 2
  check "... start" "$(start_value)" "REG_DWORD 0x3"
  check "... event 1006" "$(events)" "0x0001 0xc00003ee sid 0x0004|$(account)|$W_RELOCK_TASK|$W_NO_LOCK_PASSWORD|0"
}

# --- The task fires at its minute, as the relock run's command line alone, and locks
fires() {
  clean_task
  run_k /S:pw
  run_k /T:1:pw
  check "/T:1 status" "$RC" 0
  check "/T:1 start" "$(start_value)" "REG_DWORD 0x3"
  local i now
  # The end is the next whole minute but one at the latest: 130 s at most.
  for ((i = 0; i < 150; i++)); do
    now=$(start_value)
    [ "$now" = "REG_DWORD 0x4" ] && break
    sleep 1
  done
  check "the task locked at its time" "$now" "REG_DWORD 0x4"
  check "... and took the end away" "$(reg_value "$MACHINE_KEY" RelockAt)" "missing"
  ui task "$TASK" >/dev/null
  check "... and its task" "$?" 1
  run_k /C:pw
  check "... under the lock's password" "$RC" 0
}

# --- Whatever stands at the program's folder's place goes aside as the name it is: a file
folder_place() {
  clean_task
  local pf unix
  pf=$(program_files)
  unix="$WINEPREFIX/drive_c/${pf#C:\\}/Kovalith"
  run_k /S:pw
  rm -rf "$unix" "$unix".*.old
  printf 'not a folder' >"$unix"
  run_k /T:30:pw
  check "a file at the folder's place: /T:" "$RC" 0
  check "... the copy in a folder made anew" "$([ -d "$unix" ] && cmp -s "$KOVALITH" "$unix/Kovalith.exe"; echo $?)" 0
  check "... the file aside as it was" "$(cat "$unix".*.old 2>/dev/null)" "not a folder"
  run_k /S:pw
  rm -rf "$unix".*.old
  # A link (a junction, a symbolic link) is moved aside by its name on Windows; Wine moves the
  # folder a Unix link points to whatever the flags, so that case is tested over the stand-in.
}

block unlock_for
block refusals
block scheduler_stopped
block relock_table
block folder_place
block fires
# --- The kit's /UNLOCK:minutes, as an administrator at the PC runs it from the share: the local
# copy runs /T: itself, and the report keeps the end and who unlocked.
fleet_unlock_for() {
  clean_task
  local share=$WINEPREFIX/drive_c/share reports=$WINEPREFIX/drive_c/reports pf line
  mkdir -p "$share" "$reports"
  cp "$KOVALITH" "$KOVALITH_BUILD/KovalithFleet.exe" "$share/"
  run_k /S:pw
  wine_run "$share/KovalithFleet.exe" /UNLOCK:30 pw 'C:\reports' >"$TMP/out"
  check "/UNLOCK:30: status" "$?" 0
  check "... start" "$(start_value)" "REG_DWORD 0x3"
  pf=$(program_files)
  check "... the task runs the local copy" "$(ui task "$TASK" | sed -n 1,2p | paste -sd '|')" "$pf\\Kovalith\\Kovalith.exe|/R:"
  line=$(tr -d '\r' <"$reports/$(wine_run cmd /c 'echo %COMPUTERNAME%' | tr -d '\r').txt")
  check "... the report: not locked, unlock for, the end" "$(echo "$line" | cut -d';' -f3,8,15 | sed -E 's#[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{8}#TIME#')" \
    "not locked;unlock for;TIME"
  check "... who unlocked: this run's own" "$(echo "$line" | cut -d';' -f12)" "command line"
  check "... the end, as the lock's key keeps it (UTC)" "$(echo "$line" | cut -d';' -f15 | cut -c1-16)" \
    "$(python3 -c 'import sys, datetime
t = int.from_bytes(bytes.fromhex(sys.argv[1]), "little") / 1e7 - 11644473600
print(datetime.datetime.utcfromtimestamp(t).strftime("%Y/%m/%d %H:%M"))' "$(end_hex)")"
}
block fleet_unlock_for
# The x86 build under WOW64 on an x64 Windows: its copy in the 32-bit Program Files, the same task.
wow64() {
  local own=$KOVALITH
  KOVALITH=$KOVALITH_OTHER_BUILD/Kovalith.exe WOW64=1
  unlock_for
  KOVALITH=$own WOW64=
}
if [ "$KOVALITH_ARCH" = x64 ] && [ -f "${KOVALITH_OTHER_BUILD:-}/Kovalith.exe" ]; then block wow64; fi
e2e_finish
