#!/usr/bin/env bash
# End to end: another account's keys planted under HKLM before a lock, its process holding a handle and writing, renaming or remaking keys while Kovalith locks, unlocks and the start-up run reports; the lock's password and key stay the administrators'.
. "$(dirname "$0")/lib.sh"
e2e_start

# Wine's token is always an administrator's, so the other account is played by the tests' helper:
# what it makes it gives another owner (a Power User's keys: Power Users, or the account itself)
# and the rights a Power User could give, and its process keeps the handle it opened, as Windows
# lets a process keep one whatever the key's rights become. Wine keeps owners and rights only while
# its server runs: e2e_start's holder keeps it up from the first plant to the last check.
POWER_USERS=S-1-5-32-547
POWER_USER=S-1-5-21-1-2-3-1001
ADMINISTRATORS=S-1-5-32-544
LOCK_KEY_PATH='SYSTEM\Tolvane\Kovalith'
# Where earlier versions kept the lock's password, and a Power User may make keys.
EARLIER_PATH='SOFTWARE\Tolvane\Kovalith'
LOCK_RIGHTS="$ADMINISTRATORS D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)"
ADMINISTRATORS_DACL='D:P(A;CI;KA;;;BA)(A;CI;KA;;;SY)'
STOP=$WINEPREFIX/drive_c/kovalith-hold-stop
reports=$WINEPREFIX/drive_c/reports

# The builds run here: this one, and on x64 Windows the x86 one under WOW64 beside it.
BUILDS=$KOVALITH_ARCH
if [ "$KOVALITH_ARCH" = x64 ]; then
  if [ -f "${KOVALITH_OTHER_BUILD:-}/Kovalith.exe" ] && "$KOVALITH_ROOT/scripts/probe-i386.sh"; then
    BUILDS="x64 x86"
  else
    echo "the x86 build under WOW64 is not run: no KOVALITH_OTHER_BUILD with a Kovalith.exe, or no 32-bit x86 here"
  fi
fi
# use_build x86|x64: the loader and the folder whose Kovalith.exe and KovalithFleet.exe run next.
use_build() {
  BUILD=$1
  if [ "$1" = "$KOVALITH_ARCH" ]; then
    K_WINE=$WINE K_DIR=$KOVALITH_BUILD
  else
    K_WINE=/usr/lib/wine/wine K_DIR=$KOVALITH_OTHER_BUILD
  fi
  SHARE=$WINEPREFIX/drive_c/share-$1
  mkdir -p "$SHARE"
  cp "$K_DIR/Kovalith.exe" "$K_DIR/KovalithFleet.exe" "$SHARE/"
}

# k ARGS...: the build's Kovalith.exe; sets RC.
k() {
  echo "-- $(date +%T) $BUILD Kovalith.exe $*" >>"$LOG"
  timeout -k 5 "$LIMIT" "$K_WINE" "$SHARE/Kovalith.exe" "$@" >/dev/null 2>>"$LOG"
  RC=$?
}
start_is() { reg_value "$USBSTOR" start; }
# The build's start-up run by hand (/BYHAND: Wine's token is never LocalSystem's), with the fleet's password; its report.
startup_run() {
  rm -rf "$reports" && mkdir -p "$reports"
  echo "-- $(date +%T) $BUILD KovalithFleet.exe /BYHAND adminpw C:\\reports" >>"$LOG"
  timeout -k 5 "$LIMIT" "$K_WINE" "$SHARE/KovalithFleet.exe" /BYHAND adminpw 'C:\reports' >"$TMP/out" 2>>"$LOG"
  RC=$?
  REPORT=$(cat "$reports"/*.txt 2>/dev/null | tr -d '\r')
  echo "-- the report: $REPORT" >>"$LOG"
}
field() { printf '%s' "$REPORT" | LC_ALL=C cut -d';' -f"$1"; }

# --- The states another account leaves, each made by its plant_ function. An after_held_ function
# gives rights that would shut their process out too: they come once it holds its handle.
plant_forged() { ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' plain; }
plant_deep() {
  ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' plain "$POWER_USER" &&
    ui regfill HKLM 'SOFTWARE\Tolvane\Kovalith' deep 40 plain "$POWER_USER"
}
plant_wide() {
  ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' plain &&
    ui regfill HKLM 'SOFTWARE\Tolvane\Kovalith' wide 4097 plain "$POWER_USERS"
}
# A key below theirs that the administrators may not open at all. Its owner is the one Wine gives
# the helper: Wine lets no one take a key's ownership (windows-and-wine.md), and only its owner may
# give it other rights again, so that the state can be reset.
plant_denied_below() {
  ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' plain "$POWER_USER" &&
    ui regset HKLM 'SOFTWARE\Tolvane\Kovalith\Shut' Pass 3 "$(scramble_hex pupw)" >/dev/null &&
    ui regdacl HKLM 'SOFTWARE\Tolvane\Kovalith\Shut' "D:P(D;CI;KA;;;BA)(A;CI;KA;;;$POWER_USER)"
}
unplant_denied_below() { ui regdacl HKLM 'SOFTWARE\Tolvane\Kovalith\Shut' "$ADMINISTRATORS_DACL"; }
# Their key itself: no key may be made below it by an administrator (0x4, KEY_CREATE_SUB_KEY).
plant_no_create() { ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' plain; }
after_held_no_create() {
  ui regdacl HKLM 'SOFTWARE\Tolvane\Kovalith' "D:P(D;CI;0x4;;;BA)(A;CI;KA;;;BA)(A;CI;KA;;;SY)(A;CI;KA;;;$POWER_USERS)"
}
# Their Tolvane a link to a key of theirs, whose Kovalith looks in every other way as a lock left
# it (an administrator's, for the administrators alone): only the link on the way tells it apart.
plant_link_above() {
  ui regplant HKLM 'SOFTWARE\Theirs\Kovalith' plain &&
    ui regowner HKLM 'SOFTWARE\Theirs\Kovalith' "$ADMINISTRATORS" >/dev/null &&
    ui regdacl HKLM 'SOFTWARE\Theirs\Kovalith' "$ADMINISTRATORS_DACL" &&
    ui regmake HKLM 'SOFTWARE\Tolvane' link '\Registry\Machine\Software\Theirs' &&
    ui regowner HKLM 'SOFTWARE\Tolvane' "$POWER_USERS" >/dev/null
}
unplant_link_above() { ui regdelete HKLM 'SOFTWARE\Theirs'; }
# Their plain Tolvane holding a value a link holds, above the key an earlier release made when it
# locked: Wine's default owner (an administrator's), the earlier release's rights, its password,
# and the copy of it that release kept in the locking account's branch.
plant_link_value() {
  local target
  target=$(printf '%s' '\Registry\Machine\Software\Theirs' | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n')
  ui regset HKLM "$EARLIER_PATH" Pass 3 "$(scramble_hex upg)" >/dev/null &&
    ui regdacl HKLM "$EARLIER_PATH" "$ADMINISTRATORS_DACL" &&
    ui regset HKCU "$EARLIER_PATH" Pass 1 "$(scramble_hex upg)" >/dev/null &&
    ui regset HKLM 'SOFTWARE\Tolvane' SymbolicLinkValue 6 "$target" >/dev/null &&
    ui regowner HKLM 'SOFTWARE\Tolvane' "$POWER_USERS" >/dev/null
}
plant_volatile() {
  ui regplant HKLM 'SOFTWARE\Tolvane\Kovalith' volatile &&
    ui regfill HKLM 'SOFTWARE\Tolvane\Kovalith' deep 40 volatile "$POWER_USERS"
}
# The 32-bit view, where an earlier x86 version kept the lock's password on x64 Windows.
plant_view32() { ui regplant HKLM 'SOFTWARE\Wow6432Node\Tolvane\Kovalith' plain "$POWER_USER"; }
# Where only administrators may make keys on Windows; Wine lets the helper.
plant_system() { ui regplant HKLM "$LOCK_KEY_PATH" plain; }

STATES="forged deep wide denied_below no_create link_above link_value volatile"
[ "$KOVALITH_ARCH" = x64 ] && STATES="$STATES view32"
STATES="$STATES system"

# plant STATE: the state made; THEIRS names the key their process holds to write through and to
# remake, ABOVE the one it holds to rename.
plant() {
  THEIRS=$EARLIER_PATH ABOVE='SOFTWARE\Tolvane'
  case $1 in
    link_above) THEIRS='SOFTWARE\Theirs\Kovalith' ;;
    link_value) THEIRS='SOFTWARE\Tolvane' ;;
    view32) THEIRS='SOFTWARE\Wow6432Node\Tolvane\Kovalith' ABOVE='SOFTWARE\Wow6432Node\Tolvane' ;;
    system) THEIRS=$LOCK_KEY_PATH ABOVE='SYSTEM\Tolvane' ;;
  esac
  "plant_$1" || fail "$1: not planted"
}
# What the reset leaves of a state taken away.
unplant() {
  if [ "$(type -t "unplant_$STATE")" = function ]; then "unplant_$STATE" || fail "$STATE: not taken away"; fi
}

# hold ACTION: their process on its key, doing ACTION from the moment it says it holds the handle.
# rename goes back and forth every 20 ms, so that each run meets the key under both names; away
# renames it once, before it says so.
HOLDER=
hold() {
  local key=$THEIRS i after=
  [ "$(type -t "after_held_$STATE")" = function ] && after=after_held_$STATE
  # Renaming, it holds the key above theirs: the rights of theirs may come first.
  if [ "$1" = rename ] || [ "$1" = away ]; then
    key=$ABOVE
    [ -z "$after" ] || "$after" || fail "$STATE: no rights set" || return
    after=
  fi
  rm -f "$STOP"
  : >"$TMP/held"
  echo "-- $(date +%T) reghold $key $1" >>"$LOG"
  "$WINE" "$UIDRIVER" reghold HKLM "$key" "$1" 'C:\kovalith-hold-stop' >"$TMP/held" 2>>"$LOG" &
  HOLDER=$!
  for ((i = 0; i < LIMIT * 100; i++)); do
    grep -q '^held' "$TMP/held" && break
    kill -0 "$HOLDER" 2>/dev/null || break
    sleep 0.01
  done
  grep -q '^held' "$TMP/held" || fail "$key: their process holds no handle" || return
  [ -z "$after" ] || "$after" || fail "$STATE: no rights set"
}
# Their process told to end, and waited for: its status says whether the keys beside the one it
# renamed are still listed each once (the Wine fault that can bring its server down).
unhold() {
  [ -n "$HOLDER" ] || return 0
  local i
  touch "$STOP"
  for ((i = 0; i < LIMIT * 100; i++)); do
    kill -0 "$HOLDER" 2>/dev/null || break
    sleep 0.01
  done
  kill -0 "$HOLDER" 2>/dev/null && kill -KILL "$HOLDER"
  wait "$HOLDER"
  check "$BUILD, $STATE, $ACTION: their process ended sound" "$?" 0
  HOLDER=
}

# --- The verdicts
# After a lock that ended 0: the administrators' password alone unlocks; the lock's key is theirs.
verdict_locked() {
  local what=$1 pupw empty
  k /C:adminpw
  check "$what: /C:adminpw" "$RC" 0
  k /C:pupw
  check "$what: /C:pupw" "$RC" 1
  k /C:
  check "$what: /C: (empty)" "$RC" 1
  k /U:pupw
  pupw=$RC
  k /U:
  empty=$RC
  check "$what: /U:pupw, /U: refused, start stays" "$pupw $empty $(start_is)" "1 1 REG_DWORD 0x4"
  check "$what: the lock's keys: owner, DACL" "$(ui regrights HKLM 'SYSTEM\Tolvane' "$LOCK_KEY_PATH" | paste -sd'|')" \
    "$LOCK_RIGHTS|$LOCK_RIGHTS"
}
# After a lock that failed: nothing is locked, and neither their password nor the empty one is
# one an unlock takes, also where start is 4 (a PC locked before).
verdict_failed() {
  local what=$1 pupw empty
  check "$what: start stays" "$(start_is)" "REG_DWORD 0x3"
  k /C:pupw
  pupw=$RC
  k /C:
  empty=$RC
  check "$what: /C:pupw, /C: not the lock's" "$([ "$pupw" -ne 0 ] && [ "$empty" -ne 0 ] && echo refused)" refused
  reg_set_start 4
  k /U:pupw
  pupw=$RC
  k /U:
  empty=$RC
  check "$what: /U:pupw, /U: refused, start stays" "$pupw $empty $(start_is)" "1 1 REG_DWORD 0x4"
}
# How many locks ended 0, and how many failed: their process remaking keys in the lock's window
# makes some fail, as many as it catches.
LOCKS_DONE=0 LOCKS_FAILED=0
verdict() {
  if [ "$2" -eq 0 ]; then
    LOCKS_DONE=$((LOCKS_DONE + 1))
    verdict_locked "$1"
  else
    LOCKS_FAILED=$((LOCKS_FAILED + 1))
    echo "$1: the lock failed ($2)"
    verdict_failed "$1"
  fi
}

# The earlier release's password is the lock's until a lock of this build. It is checked before
# their process starts where that changes what an unlock reads first: renaming the key above, it
# takes the earlier key away while the key has the other name; remaking, it makes a key under
# HKLM\SYSTEM, which Windows lets no Power User make and which is read first.
earlier_password_read() {
  [ "$STATE" = link_value ] || return 0
  k /C:upg
  check "$BUILD, $STATE, $ACTION: /C:upg before any new lock" "$RC" 0
}

# The account a record of the lock's key names, as text; "missing" where it holds none.
record_account() {
  local bytes
  bytes=$(reg_bytes HKLM "$LOCK_KEY_PATH" "$1") || { echo missing; return; }
  printf '%s' "${bytes:18}" | xxd -r -p
}
# Who the records must name: the account the prefix's programs run as, as Windows gives it.
ME=$(wine_run cmd /c 'echo %USERDOMAIN%\%USERNAME%' | tr -d '\r\n')
[ -n "$ME" ] || fail "no account from cmd"

# The earlier release's lock, and this build's first lock on it (the PC found locked: nothing
# locked anew, the lock made this build's, under the password that unlocks it). Then their
# process renames the key above away (XP and 2003 let a key's owner rename it): the earlier key
# is gone already, the lock's key decides, and the empty password is no reason to unlock. (Before
# that first lock the PC is as safe as the earlier release left it: the read-me says so.)
earlier_key_renamed_away() {
  [ "$STATE" = link_value ] && [ "$ACTION" = rename ] || return 0
  reg_set_start 4
  k /S:adminpw
  check "$BUILD, $STATE, the first lock on the earlier lock" "$RC $(start_is)" "0 REG_DWORD 0x4"
  hold away || return
  k /U:
  check "$BUILD, $STATE, renamed away: /U: refused, start stays" "$RC $(start_is)" "1 REG_DWORD 0x4"
  k /C:upg
  check "$BUILD, $STATE, renamed away: the earlier lock's password kept" "$RC" 0
  k /C:adminpw
  check "$BUILD, $STATE, renamed away: the first lock's is no new password" "$RC" 1
  unhold
  # The state as planted again, whatever the lock made.
  ui regdelete HKLM 'SYSTEM\Tolvane' || fail "SYSTEM\\Tolvane: not removed"
  reg_set_start 3
}

# --- One state, one action of their process, each operation of the build's
one_case() {
  local what="$BUILD, $STATE, $ACTION"
  # A lock from unlocked, then an unlock of the PC that lock locked, and a lock again.
  plant "$STATE" || return
  [ "$ACTION" = write ] || earlier_password_read
  earlier_key_renamed_away || return
  hold "$ACTION" || return
  [ "$ACTION" != write ] || earlier_password_read
  k /C:pupw
  check "$what, before any lock: /C:pupw is not the lock's" "$([ "$RC" -ne 0 ] && echo refused)" refused
  k /S:adminpw
  local locked=$RC
  echo "-- $what: /S:adminpw $locked" >>"$LOG"
  verdict "$what, /S:adminpw" "$locked"
  if [ "$locked" -eq 0 ]; then
    # Nothing of theirs came into the lock's key: no unlock yet, the lock its maker's.
    check "$what, /S:adminpw: the records" "$(record_account LastUnlock)|$(record_account LastLock)" "missing|$ME"
    k /U:adminpw
    check "$what, /U:adminpw: unlocks" "$RC $(start_is)" "0 REG_DWORD 0x3"
    k /S:adminpw
    echo "-- $what: /S:adminpw again $RC" >>"$LOG"
    verdict "$what, /S:adminpw again" "$RC"
    check "$what, /S:adminpw again: the records" "$(record_account LastUnlock)|$(record_account LastLock)" "$ME|$ME"
  fi  # else the PC is not locked: there is nothing to unlock
  unhold
  # The start-up run on a PC never locked: it reports no record of anyone's, and locks.
  unplant
  reset_state
  plant "$STATE" || return
  [ "$ACTION" = write ] || earlier_password_read
  hold "$ACTION" || return
  [ "$ACTION" != write ] || earlier_password_read
  startup_run
  check "$what, start-up run: the records it reports" "$(field 10-13)" "-;-;-;-"
  if [ "$(field 3-7)" = "locked;0;4;not locked;given" ]; then
    check "$what, start-up run: status" "$RC" 0
    verdict "$what, start-up run" 0
  else
    echo "-- $what: the start-up run did not lock: $(field 3-7)" >>"$LOG"
    check "$what, start-up run: a lock that failed, as the report says" "$(field 3-4)" "not locked;2"
    verdict "$what, start-up run" 2
  fi
}
# block runs a function without arguments: the case is named by BUILD, STATE and ACTION.
a_case() {
  one_case
  local rc=$?
  unhold
  unplant
  return $rc
}

started=$(date +%s)
# The x86 build meets every state on its own prefix (x86_planted); under WOW64 it meets those
# where the view it reads decides: its own view's key, the key above with a value a link holds,
# another's key in front, and the lock's under HKLM\SYSTEM, one for both views.
WOW64_STATES="forged link_value view32 system"
for build in $BUILDS; do
  use_build "$build"
  for STATE in $STATES; do
    [ "$build" = "$KOVALITH_ARCH" ] || [[ " $WOW64_STATES " == *" $STATE "* ]] || continue
    for ACTION in write rename remake; do
      block a_case
    done
  done
done
echo "planted states: $(($(date +%s) - started)) s; locks that ended 0: $LOCKS_DONE, that failed: $LOCKS_FAILED"
e2e_finish
