#!/usr/bin/env bash
# End to end: the roll-out batch files, run by Wine's cmd.exe as a startup script would run them, several "PCs" reporting into one folder.
. "$(dirname "$0")/lib.sh"
e2e_start
share=$WINEPREFIX/drive_c/share
local_copy="$WINEPREFIX/drive_c/Program Files/Kovalith/Kovalith.exe"
reports=$WINEPREFIX/drive_c/reports
mkdir -p "$share" "$WINEPREFIX/drive_c/callers"
cp "$KOVALITH" "$KOVALITH_ROOT/examples/lock-usb.bat" "$KOVALITH_ROOT/examples/usb-report.bat" "$share/"
# A server's shares as Wine reaches UNC paths: \\server\usb-report is a share's root.
mkdir -p "$WINEPREFIX/dosdevices/unc/server"
ln -sfn "$reports" "$WINEPREFIX/dosdevices/unc/server/usb-report"

# The date and time as Windows gives them (Wine's %TIME% has no seconds): Japanese Windows XP by
# default; a run may set others.
JA_DATE=2026/12/12 JA_TIME=21:35:09.88
EN_DATE='Sat 12/12/2026' EN_TIME=' 9:05:01.23'

# as_pc NAME COMMAND-LINE: runs one line of a batch file on the "PC" of that name (Wine puts its
# own COMPUTERNAME in place of the caller's, so the line sets it, as it sets DATE and TIME); the
# batch is run by cmd /c, which keeps its exit status. Sets RC, and OUT: the batch files' own
# lines (whether a program that start runs writes to the same output is up to Windows), joined
# by "|". A % in the name is doubled for the calling batch file.
as_pc() {
  local name=${1//%/%%}
  printf '@echo off\r\nset "COMPUTERNAME=%s"\r\nset "DATE=%s"\r\nset "TIME=%s"\r\ncmd /c %s\r\nexit /b %%errorlevel%%\r\n' \
    "$name" "${DATE_IS:-$JA_DATE}" "${TIME_IS:-$JA_TIME}" "$2" >"$WINEPREFIX/drive_c/callers/run.bat"
  wine_run cmd /c 'C:\callers\run.bat' >"$TMP/out"
  RC=$?
  OUT=$(tr -d '\r' <"$TMP/out" | grep -v '^Device is' | paste -sd '|')
}
lock_usb() { as_pc "${PC:-PC-A}" "C:\\share\\lock-usb.bat $*"; }
summary() { as_pc ADMIN "C:\\share\\usb-report.bat $*"; }
report_of() { tr -d '\r' <"$reports/$1.txt"; }
# Each block that reports starts from an empty report folder.
fresh_reports() { rm -rf "$reports" && mkdir -p "$reports"; }
HEADER="PC               State       Lock Check At start   Reported"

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

  lock_usb other
  check "already locked: still reports locked" "$RC $OUT" "0 USB mass storage is locked."
  check "already locked: keeps the first password" "$(pass_bytes)" "$(scramble_hex secret)"

  # Another program of the same size and the same minute on the share: it still reaches the PC.
  local stamp
  stamp=$(stat -c %y "$local_copy")
  cp "$local_copy" "$TMP/kept.exe"
  printf 'X' | dd of="$share/Kovalith.exe" bs=1 seek=1000 conv=notrunc 2>/dev/null
  touch -d "$stamp" "$share/Kovalith.exe"
  check "the share's program differs, same size" "$(stat -c %s "$share/Kovalith.exe")" "$(stat -c %s "$TMP/kept.exe")"
  lock_usb secret
  check "a changed program of the same size and minute: copied" \
    "$(cmp "$share/Kovalith.exe" "$local_copy" >/dev/null && echo same)" same
  cp "$KOVALITH" "$share/Kovalith.exe"
}

# The arguments: none, or more than the batch takes (a password that cmd.exe split at a comma,
# a semicolon, an equals sign or a blank): the usage text and 5, and nothing locked.
usage() {
  local args
  local usage_text='usage: lock-usb.bat [/UNLOCK] PASSWORD [REPORT_FOLDER]|A password holding blanks or any of , ; = & ^ ! ( ) < > | goes in double quotes.|REPORT_FOLDER is a full path, for instance \\server\usb-report.'
  for args in '' 'a,b' 'a;b C:\reports' 'a=b C:\reports' 'a b c' 'p,q\r C:\reports' '/UNLOCK' '/UNLOCK a b c'; do
    reset_state
    lock_usb "$args"
    check "[$args]: status and usage" "$RC $OUT" "5 $usage_text"
    check "[$args]: nothing written" "$(reg_value "$USBSTOR" start) $(pass_bytes || echo missing)" "REG_DWORD 0x3 missing"
  done
}

# Passwords that cmd.exe treats specially, given in double quotes: each reaches Kovalith unchanged.
# (A double quote or a percent sign does not; the batch file says so.)
special_characters() {
  local password
  for password in 'pass word' 'a&b' 'c^d' 'g!h' ' a&b^c!d ' 'a,b;c=d' 'x<y>z|w' '(p)'; do
    reset_state
    lock_usb "\"$password\""
    check "[$password]: status" "$RC $OUT" "0 USB mass storage is locked."
    check "[$password]: stored unchanged" "$(pass_bytes)" "$(scramble_hex "$password")"
    run_k "/U:$password"
    check "[$password]: unlocks with itself" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  done
}

# Three PCs report into one folder, a share's root: one locks, one was locked already, one has no
# USB storage driver yet (no USBSTOR key). The summary lists the one not locked first and counts them.
reports_and_summary() {
  fresh_reports
  PC=PC-A lock_usb secret '\\server\usb-report'
  check "PC-A: status" "$RC $OUT" "0 USB mass storage is locked."
  check "PC-A's report: found not locked at its start" "$(report_of PC-A)" "PC-A;2026/12/12 21:35:09.88;locked;0;4;not locked"
  DATE_IS=$EN_DATE TIME_IS=$EN_TIME PC=PC-B lock_usb secret '\\server\usb-report'
  check "PC-B: status" "$RC" 0
  check "PC-B's report: English date, one-digit hour" "$(report_of PC-B)" "PC-B;Sat 12/12/2026 9:05:01.23;locked;0;4;locked"
  wine_run reg delete "$USBSTOR" /f >/dev/null
  PC=PC-C lock_usb secret '\\server\usb-report'
  check "PC-C without the driver: status" "$RC" 2
  check "PC-C without the driver: what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 2)."
  check "reports: one file per PC" "$(ls "$reports" | paste -sd ' ')" "PC-A.txt PC-B.txt PC-C.txt"
  check "PC-C's report" "$(report_of PC-C)" "PC-C;2026/12/12 21:35:09.88;not locked;2;3;not locked"
  check "a report is one line" "$(wc -l <"$reports/PC-A.txt")" 1

  # The oldest report first within each group: PC-B reported before PC-A.
  touch -d '2026-12-10 08:00' "$reports/PC-B.txt"
  touch -d '2026-12-11 08:00' "$reports/PC-A.txt"
  summary '\\server\usb-report'
  check "summary: status (one not locked)" "$RC" 1
  check "summary: table" "$OUT" "$HEADER|PC-C             not locked  2    3     not locked 2026/12/12 21:35:09.88|PC-A             locked      0    4     not locked 2026/12/12 21:35:09.88|PC-B             locked      0    4     locked     Sat 12/12/2026 9:05:01.23|2 locked, 1 not locked, 1 found not locked at their start."

  # PC-C gets its driver and locks at its next start: its report is replaced, not added to.
  reg_set_start 3
  PC=PC-C lock_usb secret '\\server\usb-report'
  check "PC-C's report replaced" "$(report_of PC-C)" "PC-C;2026/12/12 21:35:09.88;locked;0;4;not locked"
  PC=PC-A lock_usb secret '\\server\usb-report'
  PC=PC-C lock_usb secret '\\server\usb-report'
  summary 'C:\reports'
  check "summary: all locked" "$RC $(sed 's/.*|//' <<<"$OUT")" "0 3 locked, 0 not locked, 0 found not locked at their start."
  check "summary: oldest first within a group" "$(tr '|' '\n' <<<"$OUT" | sed -n '2,4p' | cut -d' ' -f1 | paste -sd ' ')" \
    "PC-B PC-A PC-C"
}

# A report is data: what does not stand exactly as lock-usb.bat writes it shows as unreadable
# under its file's name, counts as not locked, and nothing in it runs.
hostile_and_damaged_reports() {
  fresh_reports
  local ok='2026/12/12 21:35:09.88;locked;0;4;locked'
  local -a rows=(
    # file (no .txt) @@ content (printf format) @@ the summary's line for it
    "PC-OK@@PC-OK;$ok\r\n@@PC-OK            locked      0    4     locked     2026/12/12 21:35:09.88"
    "PC-OLD@@PC-OLD;2026/12/12 21:35:09.88;locked;0;4\r\n@@PC-OLD           locked      0    4     ?          2026/12/12 21:35:09.88"
    "PC-AMP@@PC-AMP;2026/12/12 & echo PWNED>C:\\\\pwned1.txt;locked;0;4;locked\r\n@@PC-AMP           locked      0    4     locked     2026/12/12 & echo PWNED>C:\\pwned1.txt"
    "PC-Q@@PC-Q\"&echo PWNED>C:\\\\pwned2.txt&\";$ok\r\n@@PC-Q.txt         unreadable  ?    ?     ?          ?"
    "PC-PIPE@@PC-PIPE;2026/12/12|echo PWNED>C:\\\\pwned3.txt;locked;0;4;locked\r\n@@PC-PIPE          locked      0    4     locked     2026/12/12|echo PWNED>C:\\pwned3.txt"
    "PC-PCT@@PC-PCT;%%COMPUTERNAME%%;locked;0;4;locked\r\n@@PC-PCT           locked      0    4     locked     %COMPUTERNAME%"
    "copy of PC-OK@@PC-OK;$ok\r\n@@copy of PC-OK.tx unreadable  ?    ?     ?          ?"
    "PC-EMPTY@@@@PC-EMPTY.txt     unreadable  ?    ?     ?          ?"
    "PC-CUT@@PC-CUT;2026/12/12 21:35:09.88;locked\r\n@@PC-CUT.txt       unreadable  ?    ?     ?          ?"
    "PC-SEVEN@@PC-SEVEN;$ok;x\r\n@@PC-SEVEN.txt     unreadable  ?    ?     ?          ?"
    "PC-HOLE@@PC-HOLE;;locked;0;4;locked\r\n@@PC-HOLE.txt      unreadable  ?    ?     ?          ?"
    "PC-WORD@@PC-WORD;2026/12/12;LOCKED!;0;4;locked\r\n@@PC-WORD.txt      unreadable  ?    ?     ?          ?"
    "PC-NUM@@PC-NUM;2026/12/12;locked;0;4 & x;locked\r\n@@PC-NUM.txt       unreadable  ?    ?     ?          ?"
    "PC-TWO@@PC-TWO;$ok\r\nPC-TWO;$ok\r\n@@PC-TWO.txt       unreadable  ?    ?     ?          ?"
    "PC-LEAD@@;PC-LEAD;$ok\r\n@@PC-LEAD.txt      unreadable  ?    ?     ?          ?"
  )
  local row file content line
  for row in "${rows[@]}"; do
    file=${row%%@@*}
    content=${row#*@@}
    content=${content%%@@*}
    # shellcheck disable=SC2059
    printf "$content" >"$reports/$file.txt"
  done
  summary 'C:\reports'
  check "hostile: status" "$RC" 1
  check "hostile: nothing ran" "$(ls "$WINEPREFIX/drive_c" | grep -c pwned)" 0
  for row in "${rows[@]}"; do
    file=${row%%@@*}
    line=${row##*@@}
    check "[$file]: its line" "$(tr -d '\r' <"$TMP/out" | grep -F -x -c -- "$line")" 1
  done
  check "hostile: the count" "$(sed 's/.*|//' <<<"$OUT")" \
    "5 locked, 10 not locked, 0 found not locked at their start."
  check "hostile: the unreadable first" "$(tr -d '\r' <"$TMP/out" | sed -n 2,11p | grep -c unreadable)" 10
}

# Computer names as NetBIOS allows them, and a report folder whose path holds & ^ ! ( ) ': they
# survive in the report's name and content, in the summary and in every message. (A % in a
# value is lost by Wine's cmd.exe at each %-expansion, where Windows keeps it: not tried here.)
names_and_paths() {
  local name folder="C:\\R&D ^(1) 'x' !"
  local dir="$WINEPREFIX/drive_c/R&D ^(1) 'x' !"
  mkdir -p "$dir"
  for name in "R&D-PC" "A^B" "WOW!" "(X)" "O'K" "{~}"; do
    reg_set_start 3
    PC=$name lock_usb secret "\"$folder\""
    check "[$name]: status" "$RC $OUT" "0 USB mass storage is locked."
    check "[$name]: its report" "$(tr -d '\r' <"$dir/$name.txt" 2>/dev/null)" \
      "$name;2026/12/12 21:35:09.88;locked;0;4;not locked"
  done
  summary "\"$folder\""
  check "names: the summary's status and count" "$RC $(sed 's/.*|//' <<<"$OUT")" \
    "0 6 locked, 0 not locked, 6 found not locked at their start."
  for name in "R&D-PC" "A^B" "WOW!" "(X)" "O'K" "{~}"; do
    check "[$name]: its line in the summary" "$(tr -d '\r' <"$TMP/out" | grep -F -x -c -- \
      "$(printf '%-16s locked      0    4     not locked 2026/12/12 21:35:09.88' "$name")")" 1
  done
  rm -rf "$dir"
  mkdir -p "$dir/R&D-PC.txt"
  PC=R\&D-PC lock_usb secret "\"$folder\""
  check "a message holding the path" "$RC $OUT" \
    "0 Could not write the report C:\\R&D ^(1) 'x' !\\R&D-PC.txt.|USB mass storage is locked."
  rm -rf "$dir"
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
  summary 'C:\empty' extra
  check "summary: two arguments" "$RC $OUT" "5 usage: usb-report.bat REPORT_FOLDER"

  lock_usb secret 'C:\nowhere'
  check "unwritable folder: the lock's status" "$RC" 0
  check "unwritable folder: what it says" "$OUT" 'Could not write the report C:\nowhere\PC-A.txt.|USB mass storage is locked.'
  mkdir -p "$WINEPREFIX/drive_c/blocked/PC-A.txt"
  lock_usb secret 'C:\blocked'
  check "report name taken by a folder: the lock's status" "$RC $OUT" \
    '0 Could not write the report C:\blocked\PC-A.txt.|USB mass storage is locked.'
}

# No program on the share nor on the PC: a status of the batch's own, and a report that says so
# (an old report saying "locked" does not stay).
no_program() {
  fresh_reports
  printf 'PC-A;2026/12/01 08:00:00.00;locked;0;4;locked\r\n' >"$reports/PC-A.txt"
  mv "$share/Kovalith.exe" "$TMP/away.exe"
  rm -f "$local_copy"
  lock_usb secret 'C:\reports'
  check "no program: status" "$RC" 20
  check "no program: what it says" "$OUT" \
    'Kovalith.exe was found neither in C:\share\ nor in C:\Program Files\Kovalith.|USB mass storage is NOT locked (status 20: no Kovalith.exe).'
  check "no program: the report" "$(report_of PC-A)" "PC-A;2026/12/12 21:35:09.88;not locked;20;-;-"
  mv "$TMP/away.exe" "$share/Kovalith.exe"
}

# A refused start (here an unsupported Windows version) is reported through the status and the
# report; the box is shown once, by the check at the start.
refused() {
  fresh_reports
  set_windows_version win7
  ui messagebox 30000 >/dev/null &
  local dismiss=$!
  PC=PC-E lock_usb secret 'C:\reports'
  wait $dismiss
  check "refused: the box was shown and dismissed" "$?" 0
  check "refused: status" "$RC" 7
  check "refused: what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 7)."
  check "refused: the report" "$(report_of PC-E)" "PC-E;2026/12/12 21:35:09.88;not locked;7;-;-"
  check "refused: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

# Taking the tool off: the same startup script with /UNLOCK unlocks every PC with the fleet's
# password and reports it the same way; 0 only where the check finds the devices not locked.
unlock_every_pc() {
  fresh_reports
  PC=PC-A lock_usb fleet 'C:\reports'
  check "locked first" "$RC" 0
  PC=PC-A lock_usb /UNLOCK wrong 'C:\reports'
  check "/UNLOCK, a wrong password: status" "$RC $OUT" "1 USB mass storage is NOT found unlocked (Kovalith status 1)."
  check "/UNLOCK, a wrong password: the report" "$(report_of PC-A)" "PC-A;2026/12/12 21:35:09.88;locked;1;4;locked"
  PC=PC-A lock_usb /unlock fleet 'C:\reports'
  check "/UNLOCK: status" "$RC $OUT" "0 USB mass storage is not locked."
  check "/UNLOCK: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  check "/UNLOCK: the report" "$(report_of PC-A)" "PC-A;2026/12/12 21:35:09.88;not locked;0;3;locked"
  PC=PC-A lock_usb /UNLOCK fleet
  check "/UNLOCK when not locked: status" "$RC $OUT" "0 USB mass storage is not locked."
}

# A program that answers 0 to everything (here rundll32.exe, given no library, in Kovalith's
# place): the lock "succeeds", the check does not find the devices locked, and the batch says so.
a_lock_the_check_does_not_confirm() {
  cp "$WINEPREFIX/drive_c/windows/system32/rundll32.exe" "$share/Kovalith.exe"
  fresh_reports
  lock_usb secret 'C:\reports'
  check "status" "$RC" 3
  check "what it says" "$OUT" "USB mass storage is NOT locked (Kovalith status 3)."
  check "the report" "$(report_of PC-A)" "PC-A;2026/12/12 21:35:09.88;not locked;0;0;-"
  cp "$KOVALITH" "$share/Kovalith.exe"
}

block locks_from_a_local_copy
block usage
block special_characters
block reports_and_summary
block hostile_and_damaged_reports
block names_and_paths
block report_faults
block no_program
block refused
block unlock_every_pc
block a_lock_the_check_does_not_confirm
e2e_finish
