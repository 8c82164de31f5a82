#!/usr/bin/env bash
# End to end: the x64 and the x86 Kovalith.exe on one x64 Windows (the x86 one under WOW64), one lock and one password whichever build runs.
. "$(dirname "$0")/lib.sh"
X86_BUILD=${KOVALITH_OTHER_BUILD:?the x86 build folder}
if [ ! -f "$X86_BUILD/Kovalith.exe" ] || ! "$KOVALITH_ROOT/scripts/probe-i386.sh"; then
  echo "SKIPPED: no x86 Kovalith.exe, or this kernel does not run 32-bit x86 code"
  exit 77
fi
e2e_start
X86_WINE=/usr/lib/wine/wine
# Where an x86 program sees HKLM\SOFTWARE under WOW64, as the x64 helpers reach it.
OTHER_VIEW_PATH='SOFTWARE\Wow6432Node\Tolvane\Kovalith'

# k BUILD ARGS...: runs that build's Kovalith.exe; sets RC.
k() {
  local build=$1
  shift
  if [ "$build" = x86 ]; then
    echo "-- $(date +%T) x86 Kovalith.exe $*" >>"$LOG"
    timeout -k 5 "$LIMIT" "$X86_WINE" "$X86_BUILD/Kovalith.exe" "$@" >/dev/null 2>>"$LOG"
    RC=$?
  else
    run_k "$@"
  fi
}
start_is() { reg_value "$USBSTOR" start; }
other_build() { [ "$1" = x86 ] && echo x64 || echo x86; }

# A lock by either build is the other's: its password unlocks, the empty one and another
# administrator's own do not.
each_unlocks_the_others() {
  local by other
  for by in x64 x86; do
    other=$(other_build "$by")
    reset_state
    k "$by" /S:A-lock
    check "$by locks" "$RC $(start_is)" "0 REG_DWORD 0x4"
    check "$by: in the lock's key, one for both" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex A-lock)"
    check "$by: nothing in the 32-bit view" "$(reg_bytes HKLM "$OTHER_VIEW_PATH" Pass || echo missing)" missing
    check "$by: one account's copy for both" "$(pass_bytes)" "$(scramble_hex A-lock)"
    ui regset HKCU "$USERKEY_PATH" Pass 1 "$(scramble_hex B-own)" >/dev/null  # B's stale own
    k "$other" /U:
    check "$other: the empty password refused" "$RC $(start_is)" "1 REG_DWORD 0x4"
    k "$other" /U:B-own
    check "$other: B's own refused" "$RC $(start_is)" "1 REG_DWORD 0x4"
    k "$other" /C:A-lock
    check "$other: /C: the lock's" "$RC" 0
    k "$other" /U:A-lock
    check "$other: the lock's password unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
  done
}

# x86 /S:A, x86 /U:A, x64 /S:B: B is the lock's password for both, A is no longer anyone's.
no_stale_password() {
  k x86 /S:A
  k x86 /U:A
  k x64 /S:B
  k x86 /U:A
  check "x86: the earlier lock's refused" "$RC $(start_is)" "1 REG_DWORD 0x4"
  k x86 /U:B
  check "x86: the lock's unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
}

# A lock an earlier x86 version left in the 32-bit view (a key for Administrators and SYSTEM, as it
# made it) is the lock's until the next lock, which leaves none there.
earlier_x86_lock() {
  ui regset HKLM "$OTHER_VIEW_PATH" Pass 3 "$(scramble_hex old)" >/dev/null
  ui regdacl HKLM "$OTHER_VIEW_PATH" 'D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)' || fail "not made as it made it"
  reg_set_start 4
  k x64 /U:
  check "x64: the empty password refused" "$RC $(start_is)" "1 REG_DWORD 0x4"
  k x64 /U:old
  check "x64: the earlier lock's unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
  k x64 /S:new
  check "the 32-bit view holds none after a lock" "$(reg_bytes HKLM "$OTHER_VIEW_PATH" Pass || echo missing)" missing
  k x86 /U:old
  check "x86: the earlier lock's no longer" "$RC $(start_is)" "1 REG_DWORD 0x4"
  k x86 /U:new
  check "x86: the new lock's unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
}

# The lock's key exported and imported by the 32-bit reg.exe: HKLM\SYSTEM is one for both views,
# so it lands where both builds look; but an import keeps no rights, so neither takes it for a
# lock's key (13) until a lock, by either build, makes the key anew.
export_by_the_other_build() {
  k x86 /S:表ソ能
  wine_run reg export 'HKLM\SYSTEM\Tolvane' 'C:\lock.reg' >/dev/null
  ui regdelete HKLM 'SYSTEM\Tolvane' || fail "not removed"
  timeout -k 5 "$LIMIT" "$X86_WINE" reg import 'C:\lock.reg' >/dev/null 2>>"$LOG"
  check "imported where both builds look" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex 表ソ能)"
  k x64 /C:表ソ能
  check "x64: /C: no lock's key" "$RC" 13
  k x86 /C:表ソ能
  check "x86: /C: no lock's key" "$RC" 13
  reg_set_start 3
  k x86 /S:表ソ能
  k x64 /C:表ソ能
  check "x64: /C: the lock's, made anew" "$RC" 0
}

# A link in the 32-bit view to the lock's own key: the x86 build reads and writes the lock's key,
# never through the link, and leaves the link as it is; each build's lock holds.
x86_link_in_its_view() {
  ui regset HKLM 'SOFTWARE\Wow6432Node\Tolvane' x 4 01000000 >/dev/null
  ui regmake HKLM "$OTHER_VIEW_PATH" link '\Registry\Machine\System\Tolvane\Kovalith' || fail "link: not made"
  k x86 /S:fleetpw
  check "x86 locks" "$RC $(start_is)" "0 REG_DWORD 0x4"
  check "x86: the lock's Pass kept" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex fleetpw)"
  check "x86: the link left as it was" "$(ui regkind HKLM "$OTHER_VIEW_PATH")" link
  k x64 /C:fleetpw
  check "x64: /C: the lock's" "$RC" 0
  k x86 /U:fleetpw
  check "x86: unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
  ui regdelete HKLM 'SOFTWARE\Wow6432Node\Tolvane' || fail "not removed"
}

block each_unlocks_the_others
block no_stale_password
block earlier_x86_lock
block export_by_the_other_build
block x86_link_in_its_view
e2e_finish
