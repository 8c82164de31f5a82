#!/usr/bin/env bash
# End to end: the roll-out batch files, run by Wine's cmd.exe as a startup script would run them, several "PCs" reporting into one folder.
. "$(dirname "$0")/lib.sh"
e2e_start
share=$WINEPREFIX/drive_c/share
local_copy="$WINEPREFIX/drive_c/Program Files/Kovalith/Kovalith.exe"
reports=$WINEPREFIX/drive_c/reports
mkdir -p "$share" "$WINEPREFIX/drive_c/callers"
cp "$KOVALITH" "$KOVALITH_ROOT/examples/lock-usb.bat" "$KOVALITH_ROOT/examples/usb-report.bat" "$share/"

# as_pc NAME COMMAND-LINE: runs one line of a batch file on the "PC" of that name (Wine puts its
# own COMPUTERNAME in place of the caller's, so the line sets it); the batch is run by cmd /c,
# which keeps its exit status. Sets RC, and OUT: the batch files' own lines (whether a program
# that start runs writes to the same output is up to Windows), joined by "|".
as_pc() {
  printf '@echo off\r\nset COMPUTERNAME=%s\r\ncmd /c %s\r\nexit /b %%errorlevel%%\r\n' "$1" "$2" \
    >"$WINEPREFIX/drive_c/callers/run.bat"
  wine_run cmd /c 'C:\callers\run.bat' >"$TMP/out"
  RC=$?
  OUT=$(tr -d '\r' <"$TMP/out" | grep -v '^Device is' | paste -sd '|')
}
lock_usb() { as_pc "${PC:-PC-A}" "C:\\share\\lock-usb.bat $*"; }
summary() { as_pc ADMIN "C:\\share\\usb-report.bat $*"; }
# A report line: name;date and time;state;status of the lock;status of the check. Its time,
# whose form differs between Windows versions and Wine, stands as "T".
REPORTED='[0-9/]+ [0-9:.]+'
report_of() { tr -d '\r' <"$reports/$1.txt" | sed -E "s#;$REPORTED;#;T;#"; }

locks_from_a_local_copy() {
  lock_usb secret
  check "locks: status" "$RC" 0
  check "locks: what it says" "$OUT" "USB mass storage is locked."
  check "locks: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "locks: password" "$(pass_bytes)" "$(scramble_hex secret)"
  check "the local copy is the share's" "$(cmp "$share/Kovalith.exe" "$local_copy" && echo same)" same
  check "the event source names the local copy" \
    "$(wine_run reg query "$EVENT_SOURCE_KEY" /v EventMessageFile | tr -d '\r' | sed -n 's/.*REG_EXPAND_SZ *//p')" \
    'C:\Program Files\Kovalith\Kovalith.exe'

  local made
  made=$(stat -c %Z "$local_copy")
  sleep 1.1
  lock_usb other
  check "already locked: still reports locked" "$RC $OUT" "0 USB mass storage is locked."
  check "already locked: keeps the first password" "$(pass_bytes)" "$(scramble_hex secret)"
  check "the same program: the local copy is not written again" "$(stat -c %Z "$local_copy")" "$made"

  # A new program on the share (here the same one with a byte more, and another time): copied again.
  printf '\0' >>"$share/Kovalith.exe"
  touch -d '2027-01-02 03:04:05' "$share/Kovalith.exe"
  lock_usb secret
  check "a new program: status" "$RC" 0
  check "a new program: the local copy refreshed" "$(cmp "$share/Kovalith.exe" "$local_copy" && echo same)" same
  cp "$KOVALITH" "$share/Kovalith.exe"
}

usage() {
  lock_usb
  check "no password: status" "$RC" 5
  check "no password: what it says" "$OUT" "usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]"
  check "no password: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

# Passwords that cmd.exe treats specially, given in double quotes: each reaches Kovalith unchanged.
# (A double quote or a percent sign does not; the batch file says so.)
special_characters() {
  local password
  for password in 'pass word' 'a&b' 'c^d' 'g!h' ' a&b^c!d '; do
    reset_state
    lock_usb "\"$password\""
    check "[$password]: status" "$RC $OUT" "0 USB mass storage is locked."
    check "[$password]: stored unchanged" "$(pass_bytes)" "$(scramble_hex "$password")"
    run_k "/U:$password"
    check "[$password]: unlocks with itself" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  done
}

# Three PCs report into one folder: one locks, one was locked already, one has no USB storage
# driver yet (no USBSTOR key). The summary lists the one not locked first and counts them.
reports_and_summary() {
  mkdir -p "$reports"
  PC=PC-A lock_usb secret 'C:\reports'
  check "PC-A: status" "$RC $OUT" "0 USB mass storage is locked."
  PC=PC-B lock_usb secret 'C:\reports'
  check "PC-B: status" "$RC" 0
  wine_run reg delete "$USBSTOR" /f >/dev/null
  PC=PC-C lock_usb secret 'C:\reports'
  check "PC-C without the driver: status" "$RC" 2
  check "PC-C without the driver: what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 2)."
  check "reports: one file per PC" "$(ls "$reports" | paste -sd ' ')" "PC-A.txt PC-B.txt PC-C.txt"
  check "PC-A's report" "$(report_of PC-A)" "PC-A;T;locked;0;4"
  check "PC-C's report" "$(report_of PC-C)" "PC-C;T;not locked;2;3"
  check "a report is one line" "$(wc -l <"$reports/PC-A.txt")" 1

  summary 'C:\reports'
  check "summary: status (one not locked)" "$RC" 1
  # The time's width differs between Windows versions and Wine: it stands as "T" here.
  check "summary: table" "$(sed -E "s#$REPORTED +#T #g" <<<"$OUT")" \
    "PC              Reported              State       Lock Check|PC-C            T not locked  2    3|PC-A            T locked      0    4|PC-B            T locked      0    4|2 locked, 1 not locked."

  # PC-C gets its driver and locks at its next start: its report is replaced, not added to.
  reg_set_start 3
  PC=PC-C lock_usb secret 'C:\reports'
  check "PC-C's report replaced" "$(report_of PC-C)" "PC-C;T;locked;0;4"
  summary 'C:\reports'
  check "summary: all locked" "$RC $(sed 's/.*|//' <<<"$OUT")" "0 3 locked, 0 not locked."

  printf 'torn' >"$reports/PC-D.txt"
  summary 'C:\reports'
  check "a report that can't be read counts as not locked" "$RC $(cut -d'|' -f2 <<<"$OUT" | tr -s ' ')" \
    "1 PC-D ? unreadable ? ?"
}

# No summary without reports; a report folder that can't be written leaves the lock's status.
report_faults() {
  summary 'C:\nowhere'
  check "summary: no folder" "$RC $OUT" '2 No report folder C:\nowhere.'
  mkdir -p "$WINEPREFIX/drive_c/empty"
  summary 'C:\empty'
  check "summary: empty folder" "$RC $OUT" '2 No report in C:\empty.'
  summary
  check "summary: usage" "$RC $OUT" "5 usage: usb-report.bat REPORT_FOLDER"

  lock_usb secret 'C:\nowhere'
  check "unwritable folder: the lock's status" "$RC" 0
  check "unwritable folder: what it says" "$OUT" 'Could not write the report C:\nowhere\PC-A.txt.|USB mass storage is locked.'
  mkdir -p "$WINEPREFIX/drive_c/blocked/PC-A.txt"
  lock_usb secret 'C:\blocked'
  check "report name taken by a folder: the lock's status" "$RC $OUT" \
    '0 Could not write the report C:\blocked\PC-A.txt.|USB mass storage is locked.'
}

# A refused start (here an unsupported Windows version) is reported through the status and the report.
refused() {
  mkdir -p "$reports"
  set_windows_version win7
  ui messagebox 30000 >/dev/null &
  local dismiss=$!
  PC=PC-E lock_usb secret 'C:\reports'
  wait $dismiss
  check "refused: the box was shown and dismissed" "$?" 0
  check "refused: status" "$RC" 7
  check "refused: what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 7)."
  check "refused: the report" "$(report_of PC-E)" "PC-E;T;not locked;7;-"
  check "refused: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

# Taking the tool off: the same startup script with /UNLOCK unlocks every PC with the fleet's
# password and reports it the same way; 0 only where the check finds the devices not locked.
unlock_every_pc() {
  mkdir -p "$reports"
  PC=PC-A lock_usb fleet 'C:\reports'
  check "locked first" "$RC" 0
  PC=PC-A lock_usb /UNLOCK wrong 'C:\reports'
  check "/UNLOCK, a wrong password: status" "$RC $OUT" "1 USB mass storage is NOT found unlocked (Kovalith status 1)."
  check "/UNLOCK, a wrong password: the report" "$(report_of PC-A)" "PC-A;T;locked;1;4"
  PC=PC-A lock_usb /unlock fleet 'C:\reports'
  check "/UNLOCK: status" "$RC $OUT" "0 USB mass storage is not locked."
  check "/UNLOCK: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  check "/UNLOCK: the report" "$(report_of PC-A)" "PC-A;T;not locked;0;3"
  PC=PC-A lock_usb /UNLOCK fleet
  check "/UNLOCK when not locked: status" "$RC $OUT" "0 USB mass storage is not locked."
  lock_usb /UNLOCK
  check "/UNLOCK without a password: usage" "$RC $OUT" "5 usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]"
}

# A program that answers 0 to everything (here rundll32.exe, given no library, in Kovalith's place): the lock
# "succeeds", the check does not find the devices locked, and the batch says not locked.
a_lock_the_check_does_not_confirm() {
  cp "$WINEPREFIX/drive_c/windows/system32/rundll32.exe" "$share/Kovalith.exe"
  mkdir -p "$reports"
  lock_usb secret 'C:\reports'
  check "status" "$RC" 3
  check "what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 3)."
  check "the report" "$(report_of PC-A)" "PC-A;T;not locked;0;0"
  cp "$KOVALITH" "$share/Kovalith.exe"
}

block locks_from_a_local_copy
block unlock_every_pc
block a_lock_the_check_does_not_confirm
block usage
block special_characters
block reports_and_summary
block report_faults
block refused
e2e_finish
