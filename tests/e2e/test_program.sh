#!/usr/bin/env bash
# End to end: Kovalith.exe run as a script or a person would, in a fresh prefix, checked through Wine's reg.exe.
. "$(dirname "$0")/lib.sh"
e2e_start

USAGE=$(hex $'Using...\n /S:xxxx  ---> Lock USB\n /U:xxxx  ---> Unlock USB\n /I:      ---> Information Condition\n( xxxx:Password )\n ')
LOCKED=$(hex $'Device is Locked\n')
UNLOCKED=$(hex $'Device is unLocked\n')

# --- Lock, report, unlock
lock_report_unlock() {
  before=$(date +%s)
  run_k /S:pw
  after=$(date +%s)
  check "/S: status" "$RC" 0
  check "/S: prints nothing" "$OUT" ""
  check "/S: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "/S: Pass type" "$(reg_value "$USERKEY" Pass | cut -d' ' -f1)" "REG_SZ"
  check "/S: Pass bytes" "$(pass_bytes)" "$(scramble_hex pw)"
  date=$(reg_value "$USERKEY" Date)
  check "/S: Date type" "${date%% *}" "REG_BINARY"
  check "/S: Date is 8 bytes" "${#date}" $((11 + 16))
  stamp=$(date_seconds "$(echo "${date#* }" | tr 'A-F' 'a-f')")
  check "/S: Date within the run" "$((stamp >= before - 1 && stamp <= after + 1))" 1

  run_k /I:
  check "/I: locked status" "$RC" 4
  check "/I: locked text" "$OUT" "$LOCKED"

  run_k /S:other
  check "/S: when locked: status" "$RC" 0
  check "/S: when locked keeps the password" "$(pass_bytes)" "$(scramble_hex pw)"

  run_k /U:wrong
  check "/U: wrong: status" "$RC" 1
  check "/U: wrong: prints nothing" "$OUT" ""
  check "/U: wrong: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"

  run_k /u:pw
  check "/u: status" "$RC" 0
  check "/u: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  check "/u: keeps the password" "$(pass_bytes)" "$(scramble_hex pw)"

  run_k /i:anything
  check "/i: unlocked status" "$RC" 3
  check "/i: unlocked text" "$OUT" "$UNLOCKED"

}

# --- The empty password, a blank inside quotes, lower case
empty_and_quoted() {
  run_k /s:
  check "/s: empty: status" "$RC" 0
  check "/s: empty: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "/s: empty: Pass" "$(pass_bytes)" ""
  run_k /U:
  check "/U: empty matches the empty password" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"

  run_k "/S:pass word"
  check "quoted blank: locked" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "quoted blank: whole password" "$(pass_bytes)" "$(scramble_hex 'pass word')"
  run_k "/U:pass"
  check "a prefix does not unlock" "$RC" 1
  run_k "/U:pass word"
  check "quoted blank: unlocked" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"

}

# --- Refusals: usage, a password longer than the store holds
refusals() {
  for arg in /X: /S /Spw -S:pw S:pw "" "/S;pw" "/SS:x"; do
    run_k "$arg"
    check "usage for [$arg]: status" "$RC" 5
    check "usage for [$arg]: text" "$OUT" "$USAGE"
  done
  check "usage writes nothing" "$(reg_value "$USERKEY" Pass)" "missing"
  run_k "/S:$(printf 'x%.0s' {1..128})"
  check "128 bytes: status" "$RC" 6
  check "128 bytes: nothing written" "$(reg_value "$USBSTOR" start) $(reg_value "$USERKEY" Pass)" "REG_DWORD 0x3 missing"
  run_k "/S:$(printf 'x%.0s' {1..127})"
  check "127 bytes: status" "$RC" 0
  check "127 bytes: stored whole" "$(pass_bytes | wc -c)" 254

}

# --- Passwords through the real command line: double-byte characters whose trail byte is 0x5C
# (a backslash on its own) and half-width katakana work; characters that code page 932 can't
# hold exactly are refused, for lock and unlock alike, with nothing written
shift_jis_passwords() {
  local password guess
  for password in 表ソ能 ｶﾀｶﾅ; do
    run_k "/S:$password"
    check "[$password]: lock status" "$RC" 0
    check "[$password]: stored byte for byte" "$(pass_bytes)" "$(scramble_hex "$password")"
    for guess in "${password%?}" "$password${password: -1}"; do
      run_k "/U:$guess"
      check "[$password]: [$guess] does not unlock" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
    done
    run_k "/U:$password"
    check "[$password]: unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  done

  local pass
  pass=$(pass_bytes)
  for refused in 한국 é ß 😀 表😀; do
    run_k "/S:$refused"
    check "[$refused]: lock refused" "$RC $(reg_value "$USBSTOR" start)" "12 REG_DWORD 0x3"
    check "[$refused]: nothing stored" "$(pass_bytes)" "$pass"
  done
  run_k /S:e
  for refused in é 가나 ??; do
    run_k "/U:$refused"
    check "[$refused]: unlock refused" "$RC $(reg_value "$USBSTOR" start)" "$([ "$refused" = ?? ] && echo 1 || echo 12) REG_DWORD 0x4"
  done
}

# --- A silent run never shows its window: no window is mapped on the screen during the runs
silent_runs_show_nothing() {
  xev -root -event substructure -event property >"$TMP/xev" 2>/dev/null &
  local xev=$! i
  # The listener is known to be ready once it has seen a marker set on the root window (set
  # again until it is seen: a listener not yet started misses it); a second marker at the end
  # shows it has seen everything before it, since X keeps the order.
  marker() {
    local j
    for ((j = 0; j < 200; j++)); do
      xprop -root -f "_KOVALITH_MARK_$1" 8s -set "_KOVALITH_MARK_$1" "$j"
      sleep 0.05
      grep -q "_KOVALITH_MARK_$1" "$TMP/xev" && return 0
    done
    fail "xev never saw marker $1"
  }
  marker START || { kill $xev; return 1; }
  for ((i = 0; i < 5; i++)); do
    run_k /I:
    run_k /S:pw
    run_k /U:pw
  done
  run_k /I:
  check "silent runs: unlocked at the end" "$RC" 3
  marker END || { kill $xev; return 1; }
  kill $xev
  check "silent runs: windows mapped" "$(grep -c '^MapNotify' "$TMP/xev")" 0
}

# --- Where the texts go, as a batch file sends them: a file, a pipe, NUL, or no redirection
output_routes() {
  local dir=$WINEPREFIX/drive_c/routes
  mkdir -p "$dir"
  cp "$KOVALITH" "$dir/"
  printf '@echo off\r\n"%%~dp0Kovalith.exe" /I: > "%%~dp0out.txt"\r\necho x\r\n' >"$dir/file.bat"
  printf '@echo off\r\n"%%~dp0Kovalith.exe" /I: | more\r\necho x\r\n' >"$dir/pipe.bat"
  printf '@echo off\r\n"%%~dp0Kovalith.exe" /I: | more > "%%~dp0piped.txt"\r\necho x\r\n' >"$dir/pipe-file.bat"
  printf '@echo off\r\n"%%~dp0Kovalith.exe" /I: > nul\r\necho x\r\n' >"$dir/to-nul.bat"
  printf '@echo off\r\n"%%~dp0Kovalith.exe" /I:\r\necho x\r\n' >"$dir/plain.bat"
  # In a terminal, as a person at a command prompt sees it.
  shown() { script -qec "timeout -k 5 $LIMIT $WINE cmd /c 'C:\\routes\\$1.bat'" /dev/null 2>>"$LOG" | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r' | paste -sd '|'; }
  check "to a file: the terminal" "$(shown file)" "x"
  check "to a file: the file" "$(xxd -p "$dir/out.txt" | tr -d '\n')" "$UNLOCKED"
  check "to a pipe" "$(shown pipe)" "Device is unLocked|x"
  check "to a pipe, then a file: the terminal" "$(shown pipe-file)" "x"
  check "to a pipe, then a file: the file" "$(xxd -p "$dir/piped.txt" | tr -d '\n')" "$UNLOCKED"
  # Wine's cmd.exe makes a pipe of a temporary file; a real pipe is one the caller made: only
  # the pipe itself carries the text here, since this run has no console to fall back on.
  wine_run "$KOVALITH" /I: | cat >"$TMP/piped"
  check "to a real pipe" "$(xxd -p "$TMP/piped" | tr -d '\n')" "$UNLOCKED"
  check "to NUL: nothing shown" "$(shown to-nul)" "x"
  check "no redirection: the console" "$(shown plain)" "Device is unLocked|x"
}

# --- The operating-system gate: its box even with an argument, nothing written or printed
os_gate() {
  for version in win7 nt40; do
    set_windows_version "$version"
    start_k /S:x
    box=$(ui messagebox 15000 | xxd -p | tr -d '\n')
    ended
    check "$version: box" "$box" "$(sjis $'サポート外ＯＳ\n使用できるＯＳはWindows 2000 / XP だけです。\nerror\n')"
    check "$version: status" "$RC" 7
    check "$version: prints nothing" "$(xxd -p "$TMP/out")" ""
    check "$version: writes nothing" "$(reg_value "$USBSTOR" start) $(reg_value "$USERKEY" Pass)" "REG_DWORD 0x3 missing"
  done
  for version in win2k winxp win2003 winxp64; do
    set_windows_version "$version"
    run_k /I:
    check "$version passes the gate" "$RC $OUT" "3 $UNLOCKED"
  done
  set_windows_version "$KOVALITH_WINVER"
}

# --- One instance at a time
one_instance() {
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the first instance did not open its dialog" || return
  run_k /S:x
  check "second instance: status" "$RC" 9
  check "second instance: prints nothing" "$OUT" ""
  check "second instance: writes nothing" "$(reg_value "$USBSTOR" start) $(reg_value "$USERKEY" Pass)" "REG_DWORD 0x3 missing"
  ui click "$MAIN_CAPTION" "$IDOK"
  ended
  check "first instance ends with the exit button" "$RC" 0
  run_k /I:
  check "after the first ends, a start works" "$RC" 3
}

# --- The audit trail: each lock and unlock carried out or refused is one event with the account
# and the way in; nothing is reported where nothing was asked or nothing changed
event_log_command_line() {
  local me expected_path
  me=$(account)
  [ -n "$me" ] || fail "no account from cmd" || return
  events_mark
  run_k /S:pw
  check "/S: event" "$(events)" "0x0004 0x400003e8 sid 0x0005|$me|$W_COMMAND_LINE|3|$W_RECORDED|$W_DRIVER_STOPPED"
  check "registered: the program's own file" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "REG_EXPAND_SZ Z:${KOVALITH//\//\\}"
  check "registered: the types" "$(reg_value "$EVENT_SOURCE_KEY" TypesSupported)" "REG_DWORD 0x7"

  events_mark
  run_k /S:pw
  run_k /I:
  run_k /X:
  check "already locked, /I:, usage: no event" "$(events)" ""
  events_mark
  run_k /U:px
  check "wrong password: event" "$RC $(events)" "1 0x0002 0x800003ea sid 0x0004|$me|$W_COMMAND_LINE|4|$W_MACHINE"

  events_mark
  run_k "/U:$(printf 'x%.0s' {1..128})"
  run_k /U:é
  check "refused passwords: events" "$(events)" \
    "0x0002 0x800003eb sid 0x0005|$me|$W_COMMAND_LINE|$W_UNLOCK|6|127バイトを超えています;0x0002 0x800003eb sid 0x0005|$me|$W_COMMAND_LINE|$W_UNLOCK|12|シフトJISで表せない文字が含まれています"
  events_mark
  run_k /U:pw
  check "/U: event" "$RC $(events)" "0 0x0004 0x400003e9 sid 0x0006|$me|$W_COMMAND_LINE|4|$W_MACHINE|$W_RECORDED|$W_NO_END"
  events_mark
  run_k /U:pw
  check "already unlocked: no event" "$RC $(events)" "0 "

  # A registration that names a file gone is written again.
  wine_run reg add "$EVENT_SOURCE_KEY" /v EventMessageFile /t REG_EXPAND_SZ /d 'C:\gone\Kovalith.exe' /f >/dev/null
  wine_run reg delete "$USBSTOR" /f >/dev/null
  events_mark
  run_k /S:pw
  check "no USBSTOR key: status" "$RC" 2
  check "no USBSTOR key: event" "$(events)" \
    "0x0001 0xc00003ec sid 0x0006|$me|$W_COMMAND_LINE|$W_LOCK|start|2|新しいパスワードを保存しました（ブロックはしていません）"
  check "a registration of a file gone is renewed" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "REG_EXPAND_SZ Z:${KOVALITH//\//\\}"
  wine_run reg delete "$EVENT_SOURCE_KEY" /f >/dev/null
}

# A copy of the program whose fixed version is patched to another (the message table goes with
# the version): copy_with_version NAME DELTA, in C:\NAME\Kovalith.exe, its revision this build's plus DELTA.
copy_with_version() {
  mkdir -p "$WINEPREFIX/drive_c/$1"
  python3 - "$KOVALITH" "$WINEPREFIX/drive_c/$1/Kovalith.exe" "$2" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(struct.pack("<I", 0xFEEF04BD), data.find("VS_VERSION_INFO".encode("utf-16-le")))
assert at > 0, "no version resource"
# dwFileVersionLS: the build's own revision moved by the delta asked.
(low,) = struct.unpack_from("<I", data, at + 12)
struct.pack_into("<I", data, at + 12, low + int(sys.argv[3]))
open(sys.argv[2], "wb").write(data)
PY
}

# The registered file must be a Kovalith whose messages are at least this one's: another
# program's file, or an older Kovalith, is replaced; the same or a newer one stays. A run that
# changes nothing (the startup script's lock on a locked PC) checks it too, and reports nothing.
event_source_registration() {
  local row file type after expected
  local ours="Z:${KOVALITH//\//\\}"
  copy_with_version older -1
  copy_with_version same 0
  copy_with_version newer 90
  reg_set_start 4
  run_k /S:pw  # locked already: the same runs below change nothing
  for row in 'REG_EXPAND_SZ|%SystemRoot%\system32\reg.exe|replaced' 'REG_SZ|C:\older\Kovalith.exe|replaced' \
             'REG_SZ|C:\same\Kovalith.exe|kept' 'REG_EXPAND_SZ|C:\newer\Kovalith.exe|kept'; do
    IFS='|' read -r type file after <<<"$row"
    wine_run reg add "$EVENT_SOURCE_KEY" /v EventMessageFile /t "$type" /d "$file" /f >/dev/null
    events_mark
    run_k /S:pw
    expected="$type $file"
    [ "$after" = replaced ] && expected="REG_EXPAND_SZ $ours"
    check "[$file]: $after at a lock that changes nothing" "$RC $(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" "0 $expected"
    check "[$file]: no event" "$(events)" ""
  done
  # An unlock that finds the devices unlocked checks it as well.
  reg_set_start 3
  wine_run reg add "$EVENT_SOURCE_KEY" /v EventMessageFile /t REG_SZ /d 'C:\older\Kovalith.exe' /f >/dev/null
  run_k /U:pw
  check "an unlock that changes nothing renews an older one" "$RC $(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "0 REG_EXPAND_SZ $ours"
  wine_run reg delete "$EVENT_SOURCE_KEY" /f >/dev/null
}

# Copies of the program whose path the registration can't hold as it is (a ';', a '%NAME%' that
# expands), that another machine serves (a UNC path) or that a removable drive holds (a stick)
# register nothing, and still report.
event_log_unfit_paths() {
  local dir name
  mkdir -p "$WINEPREFIX/dosdevices/unc/server" "$TMP/share" "$TMP/stick"
  ln -sfn "$TMP/share" "$WINEPREFIX/dosdevices/unc/server/kit"
  cp "$KOVALITH" "$TMP/share/Kovalith.exe"
  # Drive R: a removable one, as Windows has a USB stick.
  ln -sfn "$TMP/stick" "$WINEPREFIX/dosdevices/r:"
  wine_run reg add 'HKLM\Software\Wine\Drives' /v r: /d floppy /f >/dev/null
  wine_restart
  cp "$KOVALITH" "$TMP/stick/Kovalith.exe"
  for dir in 'a;b' '%windir%' unc stick; do
    wine_run reg delete "$EVENT_SOURCE_KEY" /f >/dev/null 2>&1
    if [ "$dir" = unc ]; then
      name='\\server\kit\Kovalith.exe'
    elif [ "$dir" = stick ]; then
      name='R:\Kovalith.exe'
    else
      mkdir -p "$WINEPREFIX/drive_c/$dir"
      cp "$KOVALITH" "$WINEPREFIX/drive_c/$dir/Kovalith.exe"
      name="C:\\$dir\\Kovalith.exe"
    fi
    reg_set_start 3
    events_mark
    wine_run "$name" /S:pw >/dev/null
    check "[$dir]: locked" "$? $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
    check "[$dir]: reported" "$(events | cut -d' ' -f1-2)" "0x0004 0x400003e8"
    check "[$dir]: not registered" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" missing
  done
}

# The lock's password is the machine's: administrator A locks, administrator B (another
# account: no password of their own, or a stale one) unlocks with A's, and nothing else does.
locks_password() {
  local me
  me=$(account)
  run_k /S:A-only
  check "the lock's password in HKLM, as REG_BINARY" "$(reg_value "$MACHINE_KEY" Pass | cut -d' ' -f1) $(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" \
    "REG_BINARY $(scramble_hex A-only)"
  check "the key is for Administrators and SYSTEM only" "$(ui regsddl HKLM "$MACHINE_KEY_PATH")" \
    "D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
  check "owned by Administrators" "$(ui regowner HKLM "$MACHINE_KEY_PATH") $(ui regowner HKLM 'SYSTEM\Tolvane')" \
    "S-1-5-32-544 S-1-5-32-544"
  wine_run reg delete 'HKCU\SOFTWARE\Tolvane' /f >/dev/null  # B has none of their own
  events_mark
  run_k /U:
  check "B, the empty password: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  ui regset HKCU "$USERKEY_PATH" Pass 1 "$(scramble_hex B-own)" >/dev/null  # ...or a stale one
  run_k /U:B-own
  check "B, their own password: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  run_k /U:A-only
  check "B, A's password: unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  check "the events name the lock's password" "$(events)" \
    "0x0002 0x800003ea sid 0x0004|$me|$W_COMMAND_LINE|4|$W_MACHINE;0x0002 0x800003ea sid 0x0004|$me|$W_COMMAND_LINE|4|$W_MACHINE;0x0004 0x400003e9 sid 0x0006|$me|$W_COMMAND_LINE|4|$W_MACHINE|$W_RECORDED|$W_NO_END"

  # A changes the password as SYSTEM (the startup script): A's own old one loses its force.
  run_k /S:old
  run_k /U:old
  local own
  own=$(pass_bytes)
  run_k /S:new  # SYSTEM's run: its branch holds "new", A's keeps "old"
  as_system
  ui regset HKCU "$USERKEY_PATH" Pass 1 "$own" >/dev/null
  run_k /U:old
  check "after a change as SYSTEM, A's old password: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  run_k /U:new
  check "the new one: unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"

  # A damaged lock's password matches nothing, the empty one included, and falls back to nothing.
  run_k /S:
  ui regset HKLM "$MACHINE_KEY_PATH" Pass 1 "" >/dev/null  # a REG_SZ: no lock writes one there
  events_mark
  run_k /U:
  check "a damaged lock's password: the empty one refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  check "the event says it can't be read" "$(events)" "0x0002 0x800003ea sid 0x0004|$me|$W_COMMAND_LINE|4|$W_MACHINE_UNREADABLE"
}

# A registry export and import keeps the lock's bytes (a REG_SZ of scrambled bytes would not), but
# not the key's rights: the key imported is no key a lock made, so its password is read as none
# that can be trusted (13), and the next lock makes the key anew.
export_and_import() {
  local bytes
  run_k /S:表ソ能
  bytes=$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)
  check "stored" "$bytes" "$(scramble_hex 表ソ能)"
  wine_run reg export 'HKLM\SYSTEM\Tolvane' 'C:\backup.reg' >/dev/null
  check "exported" "$?" 0
  ui regdelete HKLM 'SYSTEM\Tolvane' || fail "not removed"
  wine_run reg delete 'HKCU\SOFTWARE\Tolvane' /f >/dev/null
  wine_run reg import 'C:\backup.reg' >/dev/null 2>&1
  check "imported byte for byte" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$bytes"
  run_k /C:表ソ能
  check "the imported key's password: not one a lock's key holds" "$RC" 13
  reg_set_start 3
  run_k /S:表ソ能
  check "a lock makes the key anew" "$RC $(ui regsddl HKLM "$MACHINE_KEY_PATH")" "0 D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
  run_k /U:表ソ能
  check "and it unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
}

# /C: asks whether a password is the lock's: 0 yes, 1 no, 13 the stored one can't be read; 6 and
# 12 as for a lock; nothing changes and nothing is reported.
check_argument() {
  run_k /S:fleet
  events_mark
  run_k /C:fleet
  check "/C: the lock's" "$RC $OUT" "0 "
  run_k /c:flee
  check "/c: another" "$RC" 1
  run_k /C:
  check "/C: the empty one" "$RC" 1
  run_k "/C:$(printf 'x%.0s' {1..128})"
  check "/C: too long" "$RC" 6
  run_k /C:é
  check "/C: not code page 932" "$RC" 12
  ui regset HKLM "$MACHINE_KEY_PATH" Pass 1 "$(scramble_hex fleet)" >/dev/null
  run_k /C:fleet
  check "/C: unreadable" "$RC" 13
  check "/C: still locked, no event" "$(reg_value "$USBSTOR" start) $(events)" "REG_DWORD 0x4 "
}

# An earlier version's lock run by the startup script (SYSTEM's branch, nothing in HKLM): an
# administrator without a password of their own unlocks with the fleet's, as before.
earlier_versions_fleet_password() {
  local me
  me=$(account)
  run_k /S:fleet
  as_system
  as_earlier_version
  events_mark
  run_k /U:
  check "the empty password: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  run_k /U:fleet
  check "the fleet's password: unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  check "the events say whose password was checked" "$(events)" \
    "0x0002 0x800003ea sid 0x0004|$me|$W_COMMAND_LINE|4|$W_COMPUTER;0x0004 0x400003e9 sid 0x0006|$me|$W_COMMAND_LINE|4|$W_COMPUTER|$W_RECORDED|$W_NO_END"
  check "nothing stored by the unlock" "$(pass_bytes || echo missing)" missing
}

# The first version stored the scramble through RegSetValueExA as text from a zero-filled
# buffer, which Windows keeps as UTF-16 with a terminating zero unit, in the account's branch or,
# run by a startup script, in SYSTEM's. Where the conversion kept every byte ("Abc1" and "pw"), its
# password unlocks, and only it. "fleet" scrambles to a lead byte without its trail at the end,
# which the conversion makes U+30FB, as it does thousands of other strings: no password is taken
# for it (not "fleet", not "fleez"), and /C: says it can't be read.
first_version_passwords() {
  local row branch path password other exact
  for row in "HKCU|$USERKEY_PATH|Abc1|Abc2|1" "HKU|.DEFAULT\\$USERKEY_PATH|pw|px|1" "HKCU|$USERKEY_PATH|fleet|fleez|0"; do
    IFS='|' read -r branch path password other exact <<<"$row"
    reset_state
    ui regseta "$branch" "$path" Pass "$(scramble_hex "$password")" || fail "$branch: not written"
    reg_set_start 4
    run_k /C:"$password"
    check "$password: /C: its password" "$RC" "$([ "$exact" = 1 ] && echo 0 || echo 13)"
    run_k /U:
    check "$password: the empty password refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
    run_k /U:"$other"
    check "$password: a look-alike refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
    run_k /U:"$password"
    if [ "$exact" = 1 ]; then
      check "$password: its password unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
    else
      check "$password: not taken for it" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
    fi
  done
}

# Where the lock's key goes, a key an administrator can't open (a hand edit, a policy), a volatile
# one and a link: a lock deletes it as itself and makes its own; the password then unlocks.
keys_made_anew() {
  local kind
  for kind in denied volatile link; do
    reset_state
    case $kind in
      denied)
        run_k /S:old
        ui regdacl HKLM "$MACHINE_KEY_PATH" 'D:P(D;CI;KA;;;BA)(A;CI;KA;;;SY)' || fail "$kind: no DACL set"
        run_k /C:old
        check "$kind: the stored password can't be read" "$RC" 13
        reg_set_start 3 ;;  # the way back for a lost password
      volatile) ui regmake HKLM "$MACHINE_KEY_PATH" volatile || fail "$kind: not made" ;;
      link)
        ui regmake HKLM 'SOFTWARE\Elsewhere' volatile
        ui regmake HKLM "$MACHINE_KEY_PATH" link '\Registry\Machine\Software\Elsewhere' || fail "$kind: not made" ;;
    esac
    run_k /S:new
    check "$kind: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
    check "$kind: a plain key again" "$(ui regkind HKLM "$MACHINE_KEY_PATH") $(ui regkind HKLM 'SYSTEM\Tolvane')" "plain plain"
    check "$kind: for Administrators and SYSTEM" "$(ui regsddl HKLM "$MACHINE_KEY_PATH")" "D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
    check "$kind: stored there" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex new)"
    run_k /U:new
    check "$kind: unlocks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
    wine_run reg delete 'HKLM\SOFTWARE\Elsewhere' /f >/dev/null 2>&1
  done
}

# Keys found where the lock's keys go (under HKLM\SYSTEM, where on Windows only administrators
# and SYSTEM may create one; Wine lets anyone): links, a volatile key with a volatile child of the
# name an earlier version's check used, another owner, a trial key a killed lock left. Nothing is
# written or deleted through them; the lock's key ends a plain key owned by Administrators, and the
# password holds across a restart. And where earlier versions kept the password (HKLM\SOFTWARE,
# where a Power User may create keys): a key another account made there is never the lock's.
ADMINISTRATORS=S-1-5-32-544
unplant() {
  local key
  for key in 'SYSTEM\Tolvane' 'SOFTWARE\Tolvane' 'SOFTWARE\Wow6432Node\Tolvane' 'SOFTWARE\Other' \
             'SYSTEM\CurrentControlSet\Services\Kovalith'; do
    ui regdelete HKLM "$key" || fail "$key: not removed"
  done
}
lock_key_is_the_administrators() {
  check "$1: a plain key" "$(ui regkind HKLM "$MACHINE_KEY_PATH") $(ui regkind HKLM 'SYSTEM\Tolvane')" "plain plain"
  check "$1: owned by Administrators" "$(ui regowner HKLM "$MACHINE_KEY_PATH") $(ui regowner HKLM 'SYSTEM\Tolvane')" \
    "$ADMINISTRATORS $ADMINISTRATORS"
  check "$1: for Administrators and SYSTEM" "$(ui regsddl HKLM "$MACHINE_KEY_PATH")" "D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
  check "$1: nothing left below it" "$(ui regkeys HKLM "$MACHINE_KEY_PATH")" ""
}
planted_keys() {
  local other='\Registry\Machine\Software\Other' usbstor_sddl
  unplant
  # A link to another key: that key keeps its values.
  ui regset HKLM 'SOFTWARE\Other' Pass 3 "$(scramble_hex other)" >/dev/null
  ui regmake HKLM "$MACHINE_KEY_PATH" link "$other" || fail "link: not made"
  run_k /S:fleetpw
  check "link: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  check "link: the other key keeps its Pass" "$(reg_bytes HKLM 'SOFTWARE\Other' Pass)" "$(scramble_hex other)"
  lock_key_is_the_administrators link
  check "link: stored in the lock's key" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex fleetpw)"
  # Another account's key: deleted with what it held, made anew.
  unplant
  reg_set_start 3
  ui regset HKLM "$MACHINE_KEY_PATH" Pass 3 "$(scramble_hex planted)" >/dev/null
  ui regdacl HKLM "$MACHINE_KEY_PATH" 'D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)' >/dev/null
  ui regowner HKLM "$MACHINE_KEY_PATH" S-1-5-21-1-2-3-1001 >/dev/null
  check "owner: planted" "$(ui regowner HKLM "$MACHINE_KEY_PATH")" S-1-5-21-1-2-3-1001
  run_k /C:planted
  check "owner: its password is no lock's" "$RC" 13
  run_k /S:fleetpw
  check "owner: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  lock_key_is_the_administrators owner
  run_k /C:planted
  check "owner: the planted password is gone" "$RC" 1
  # A volatile key, with a volatile child of the name an earlier version's check used.
  unplant
  reg_set_start 3
  ui regmake HKLM 'SYSTEM\Tolvane' volatile && ui regmake HKLM "$MACHINE_KEY_PATH" volatile &&
    ui regmake HKLM "$MACHINE_KEY_PATH\Kovalith-volatile-check" volatile || fail "volatile: not made"
  run_k /S:fleetpw
  check "volatile: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  lock_key_is_the_administrators volatile
  end_instance
  wine_restart
  # Wine forgets every key's owner and rights when its server restarts (Windows keeps them in
  # the hive): the key and its password must still be there, and no password unlocks meanwhile.
  check "volatile: after a restart, still locked" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "volatile: after a restart, the password is there" \
    "$(ui regkind HKLM "$MACHINE_KEY_PATH") $(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "plain $(scramble_hex fleetpw)"
  run_k /U:
  check "volatile: after a restart, the empty password refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  # A trial key a killed lock left below a sound key goes at the next lock.
  unplant
  reg_set_start 3
  run_k /S:fleetpw
  reg_set_start 3
  ui regmake HKLM "$MACHINE_KEY_PATH\\Kovalith-trial-99-1-0" plain || fail "trial: not made"
  run_k /S:fleetpw
  check "trial: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  lock_key_is_the_administrators trial
  # A password reached through a link to USBSTOR, or through a link above to Services, is no
  # lock's: nothing unlocks with it, nothing is written.
  unplant
  usbstor_sddl=$(ui regsddl HKLM "$USBSTOR_PATH")
  ui regset HKLM "$USBSTOR_PATH" Pass 3 "$(scramble_hex pw)" >/dev/null
  ui regmake HKLM "$MACHINE_KEY_PATH" link '\Registry\Machine\System\CurrentControlSet\Services\USBSTOR' ||
    fail "record link: not made"
  reg_set_start 4
  run_k /U:pw
  check "record link: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  check "record link: nothing written to USBSTOR" "$(reg_value "$USBSTOR" LastUnlock)" missing
  check "record link: USBSTOR's rights unchanged" "$(ui regsddl HKLM "$USBSTOR_PATH")" "$usbstor_sddl"
  wine_run reg delete "$USBSTOR" /v Pass /f >/dev/null 2>&1
  unplant
  reg_set_start 4
  ui regset HKLM 'SYSTEM\CurrentControlSet\Services\Kovalith' Pass 3 "$(scramble_hex pw)" >/dev/null
  ui regmake HKLM 'SYSTEM\Tolvane' link '\Registry\Machine\System\CurrentControlSet\Services' ||
    fail "record link above: not made"
  run_k /U:pw
  check "record link above: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  check "record link above: nothing written under Services" \
    "$(reg_value 'HKLM\SYSTEM\CurrentControlSet\Services\Kovalith' LastUnlock)" missing
  check "record link above: USBSTOR's rights unchanged" "$(ui regsddl HKLM "$USBSTOR_PATH")" "$usbstor_sddl"
  # Where earlier versions kept it: another account's key holds no password of the lock's, and
  # the lock leaves it as it is.
  unplant
  ui regset HKLM "$EARLIER_KEY_PATH" Pass 3 "$(scramble_hex pw)" >/dev/null
  ui regdacl HKLM "$EARLIER_KEY_PATH" 'D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)' >/dev/null
  ui regowner HKLM "$EARLIER_KEY_PATH" S-1-5-32-547 >/dev/null
  run_k /C:pw
  check "another's earlier key: its password can't be the lock's" "$RC" 13
  run_k /U:pw
  check "another's earlier key: refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  reg_set_start 3
  run_k /S:fleetpw
  check "another's earlier key: a lock" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  check "another's earlier key: left as it was" "$(reg_bytes HKLM "$EARLIER_KEY_PATH" Pass) $(ui regowner HKLM "$EARLIER_KEY_PATH")" \
    "$(scramble_hex pw) S-1-5-32-547"
  run_k /C:pw
  check "another's earlier key: after the lock, not the lock's" "$RC" 1
  # The 32-bit view, where the x64 build has one: a link there, to the lock's own key or to
  # another, is never followed to write; the lock's password decides.
  if [ "$KOVALITH_ARCH" = x64 ]; then
    local target
    for target in '\Registry\Machine\System\Tolvane\Kovalith' "$other"; do
      unplant
      reg_set_start 3
      ui regset HKLM 'SOFTWARE\Other' Pass 3 "$(scramble_hex other)" >/dev/null
      ui regset HKLM 'SOFTWARE\Wow6432Node\Tolvane' x 4 01000000 >/dev/null
      ui regmake HKLM 'SOFTWARE\Wow6432Node\Tolvane\Kovalith' link "$target" || fail "32-bit link: not made"
      run_k /S:fleetpw
      check "32-bit link to $target: locks" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
      check "32-bit link to $target: the lock's Pass" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex fleetpw)"
      check "32-bit link to $target: the other key's" "$(reg_bytes HKLM 'SOFTWARE\Other' Pass)" "$(scramble_hex other)"
      run_k /C:fleetpw
      check "32-bit link to $target: /C:" "$RC" 0
    done
  fi
  unplant
}

# An earlier version's account Pass (raw, odd length) through reg export and import: Wine's
# export drops its last UTF-16 unit and the import adds a terminator, so "abc" comes back as
# two zero bytes. That reads as no password at all, the empty one included, never as another.
earlier_account_pass_exported() {
  ui regset HKCU "$USERKEY_PATH" Pass 1 "$(scramble_hex abc)" >/dev/null
  reg_set_start 4
  wine_run reg export 'HKCU\SOFTWARE\Tolvane' 'C:\account.reg' >/dev/null
  wine_run reg delete 'HKCU\SOFTWARE\Tolvane' /f >/dev/null
  wine_run reg import 'C:\account.reg' >/dev/null 2>&1
  check "what the import leaves" "$(pass_bytes)" 0000
  run_k /C:abc
  check "/C: can't read it" "$RC" 13
  run_k /U:
  check "the empty password refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
}

block lock_report_unlock
block empty_and_quoted
block refusals
block shift_jis_passwords
block silent_runs_show_nothing
block output_routes
block os_gate
block one_instance
block event_log_command_line
block event_source_registration
block event_log_unfit_paths
block locks_password
block export_and_import
block check_argument
block earlier_versions_fleet_password
block first_version_passwords
block keys_made_anew
block planted_keys
block earlier_account_pass_exported
e2e_finish
