#!/usr/bin/env bash
# Upgrade under Wine: a PC locked by each release made so far (tests/release/fingerprints.txt), then this build's Kovalith.exe checks, refuses, unlocks and locks it anew and takes the event source over, and each release's lock after this build's unlock still unlocks; for the last release (6081db6, Kovalith-1.0.0.8.zip) also its keys' values, and this build's start-up run reading its records.
. "$(dirname "$0")/../e2e/lib.sh"

# The release a PC may still be locked by when this build reaches it, built from its own commit
# with its own presets, for this build's processor (the first run builds it, the others find it).
EARLIER_COMMIT=6081db6
EARLIER_DIR=$("$KOVALITH_ROOT/tests/upgrade/earlier.sh" "$EARLIER_COMMIT" "${KOVALITH_ARCH:?}")
case $? in
  0) ;;
  77) exit 77 ;;
  *) echo "the release of $EARLIER_COMMIT could not be built for $KOVALITH_ARCH: nothing to upgrade from" >&2; exit 1 ;;
esac
EARLIER=$EARLIER_DIR/Kovalith.exe
# Where the release keeps the lock's password and records; this build keeps them in $MACHINE_KEY.
RELEASE_KEY="HKLM\\$EARLIER_KEY_PATH"

e2e_start
share=$WINEPREFIX/drive_c/share
reports=$WINEPREFIX/drive_c/reports
mkdir -p "$share"
cp "$KOVALITH" "$KOVALITH_BUILD/KovalithFleet.exe" "$share/"

# run_earlier ARGS...: the release's Kovalith.exe, as run_k runs this build's; sets RC.
run_earlier() {
  wine_run "$EARLIER" "$@" >"$TMP/out"
  RC=$?
}
# The names of a key's values, sorted, joined by ",".
value_names() {
  wine_run reg query "$1" | tr -d '\r' | awk '$2 ~ /^REG_/ { print $1 }' | LC_ALL=C sort | paste -sd,
}
# A record's parts: its FILETIME in seconds since 1970, its way (01 dialog, 02 command line) and
# its account as text. A record is 8 bytes of FILETIME, least significant first, a byte of way,
# then the account.
record_seconds() { echo $(($(date_seconds "${1:0:16}") / 10000000 - 11644473600)); }
record_way() { printf '%s' "${1:16:2}"; }
record_account() { printf '%s' "${1:18}" | xxd -r -p; }
# The same time as a report writes it: UTC, to the second.
utc_text() { date -u -d "@$1" '+%Y/%m/%d %H:%M:%S'; }
record_bytes() { reg_bytes HKLM "$EARLIER_KEY_PATH" "$1"; }
lock_key_bytes() { reg_bytes HKLM "$MACHINE_KEY_PATH" "$1"; }
# Who the records must name: the account the prefix's programs run as, as Windows gives it.
me() { wine_run cmd /c 'echo %USERDOMAIN%\%USERNAME%' | tr -d '\r\n'; }
# What the release left on its key's rights, for whoever reads the log: the lock's key's owner
# and DACL are what decides whether this build takes a password stored there.
log_key_rights() {
  local line
  line="$1: $RELEASE_KEY owner [$(ui regowner HKLM "$EARLIER_KEY_PATH")] DACL [$(ui regsddl HKLM "$EARLIER_KEY_PATH")]"
  line="$line; $MACHINE_KEY owner [$(ui regowner HKLM "$MACHINE_KEY_PATH")] DACL [$(ui regsddl HKLM "$MACHINE_KEY_PATH")]"
  echo "$line"
  echo "-- $line" >>"$LOG"
}

# --- The release locks from the command line; this build takes its lock over
earlier_lock_taken_over() {
  local account before after last_lock
  account=$(me)
  [ -n "$account" ] || fail "no account from cmd" || return
  before=$(date +%s)
  run_earlier /S:upg
  after=$(date +%s)
  check "release /S:upg: status" "$RC" 0
  check "release /S:upg: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  # What the release keeps: the lock's password and its record in HKLM, a copy of the password
  # for the versions before it in the account's branch.
  check "release /S:upg: the lock's key holds" "$(value_names "$RELEASE_KEY")" "Date,LastLock,Pass"
  check "release /S:upg: HKLM Pass type" "$(reg_value "$RELEASE_KEY" Pass | cut -d' ' -f1)" REG_BINARY
  check "release /S:upg: HKLM Pass bytes" "$(record_bytes Pass)" "$(scramble_hex upg)"
  check "release /S:upg: the account's key holds" "$(value_names "$USERKEY")" "Date,Pass"
  check "release /S:upg: HKCU Pass type" "$(reg_value "$USERKEY" Pass | cut -d' ' -f1)" REG_SZ
  check "release /S:upg: HKCU Pass bytes" "$(pass_bytes)" "$(scramble_hex upg)"
  last_lock=$(record_bytes LastLock)
  check "release /S:upg: LastLock: the command line, the account" \
    "$(record_way "$last_lock") $(record_account "$last_lock")" "02 $account"
  check "release /S:upg: LastLock within the run" \
    "$(($(record_seconds "$last_lock") >= before - 1 && $(record_seconds "$last_lock") <= after + 1))" 1
  log_key_rights "after the release's lock"
  # The release registered itself as the events' message file; this build, a higher version,
  # takes the registration over at its first lock or unlock, so that Event Viewer shows every
  # event in this build's texts.
  check "release /S:upg: the event source is the release's" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "REG_EXPAND_SZ Z:${EARLIER//\//\\}"

  run_k /C:upg
  check "/C:upg: the release's password is the lock's" "$RC" 0
  run_k /C:other
  check "/C:other: another password" "$RC" 1
  run_k /U:
  check "/U: empty: refused" "$RC" 1
  check "/U: empty: start stays" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  run_k /U:wrong
  check "/U:wrong: refused" "$RC" 1
  check "/U:wrong: start stays" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "refused unlocks: the release's LastLock stays" "$(record_bytes LastLock)" "$last_lock"
  run_k /U:upg
  check "/U:upg: status" "$RC" 0
  check "/U:upg: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  check "/U:upg: the release's LastLock stays" "$(record_bytes LastLock)" "$last_lock"
  check "/U:upg: the event source is this build's" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "REG_EXPAND_SZ Z:${KOVALITH//\//\\}"
  log_key_rights "after this build's unlock"
  [ "$(reg_value "$USBSTOR" start)" = "REG_DWORD 0x3" ] ||
    fail "the release's lock is still on: this build's own lock can't be tried" || return

  run_k /S:new
  check "/S:new: status" "$RC" 0
  check "/S:new: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "/S:new: in this build's key" "$(lock_key_bytes Pass)" "$(scramble_hex new)"
  check "/S:new: none left where the release kept it" "$(record_bytes Pass)" ""
  run_k /C:new
  check "/C:new: this build's password is the lock's" "$RC" 0
  run_k /C:upg
  check "/C:upg: the release's password is no longer the lock's" "$RC" 1
  log_key_rights "after this build's lock"
}

# --- The release's records, read by this build's start-up run after the upgrade
earlier_records_reported() {
  local account before after last_lock last_unlock report
  account=$(me)
  [ -n "$account" ] || fail "no account from cmd" || return
  # The PC was unlocked once and locked again under the release: both records are its own.
  before=$(date +%s)
  run_earlier /S:upg
  check "release /S:upg: status" "$RC" 0
  run_earlier /U:upg
  check "release /U:upg: status" "$RC" 0
  run_earlier /S:upg
  check "release /S:upg again: status" "$RC" 0
  after=$(date +%s)
  check "release: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  last_unlock=$(record_bytes LastUnlock)
  last_lock=$(record_bytes LastLock)
  check "release: LastUnlock: the command line, the account" \
    "$(record_way "$last_unlock") $(record_account "$last_unlock")" "02 $account"
  check "release: LastUnlock within the run" \
    "$(($(record_seconds "$last_unlock") >= before - 1 && $(record_seconds "$last_unlock") <= after + 1))" 1
  check "release: LastLock within the run" \
    "$(($(record_seconds "$last_lock") >= before - 1 && $(record_seconds "$last_lock") <= after + 1))" 1
  log_key_rights "after the release's lock, unlock and lock"

  # The start-up run with the fleet's password, by hand (/BYHAND: Wine's token is never LocalSystem's): it finds the PC
  # locked, locks nothing anew, asks /C: and reports the records it read before.
  mkdir -p "$reports"
  wine_run "$share/KovalithFleet.exe" /BYHAND upg 'C:\reports' >"$TMP/out"
  RC=$?
  echo "-- the start-up run said: $(tr -d '\r' <"$TMP/out" | paste -sd '|')" >>"$LOG"
  report=$(cat "$reports"/*.txt 2>/dev/null | tr -d '\r')
  echo "-- its report: $report" >>"$LOG"
  check "start-up run: status" "$RC" 0
  # STATE;LOCK;CHECK;AT START;PASSWORD;MODE;PROGRAM;UNLOCKED BY;UNLOCKED AT;UNLOCKED HOW;LOCKED AT
  check "start-up run: the report's state and records" "$(printf '%s' "$report" | LC_ALL=C cut -d';' -f3-13)" \
    "locked;0;4;locked;given;lock;local;$account;$(utc_text "$(record_seconds "$last_unlock")");command line;$(utc_text "$(record_seconds "$last_lock")")"
  # Its lock found in place, the run's /S: made it this build's: the same password in this
  # build's key, with the time it was stored there (Date, 8 bytes); the release's records, which
  # nothing vouches for, stay behind and go with the release's key, deleted whole.
  date_bytes=$(lock_key_bytes Date)
  check "start-up run: the release's lock moved, its password alone" \
    "$(lock_key_bytes Pass)|$(lock_key_bytes LastUnlock)|$(lock_key_bytes LastLock)|${#date_bytes}" \
    "$(scramble_hex upg)|||16"
  check "start-up run: the release's key gone" "$(ui regkeys HKLM 'SOFTWARE\Tolvane')" ""
  run_k /C:upg
  check "start-up run: /C:upg after the move" "$RC" 0
}

# --- Every earlier release's lock, taken over the same way: its password unlocks, only it, and
# this build's own lock replaces it; the event source becomes this build's.
release_lock_taken_over() {
  local version=$1 commit=$2 dir
  dir=$("$KOVALITH_ROOT/tests/upgrade/earlier.sh" "$commit" "$KOVALITH_ARCH") ||
    fail "$version ($commit) could not be built for $KOVALITH_ARCH" || return
  wine_run "$dir/Kovalith.exe" /S:upg >"$TMP/out"
  check "$version /S:upg: status" "$?" 0
  check "$version /S:upg: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  run_k /C:upg
  check "$version: /C:upg: its password is the lock's" "$RC" 0
  run_k /U:wrong
  check "$version: /U:wrong: refused, still locked" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
  run_k /U:upg
  check "$version: /U:upg: unlocked" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  check "$version: /U:upg: the event source is this build's" "$(reg_value "$EVENT_SOURCE_KEY" EventMessageFile)" \
    "REG_EXPAND_SZ Z:${KOVALITH//\//\\}"
  run_k /S:new
  check "$version: /S:new: locked in this build's key" "$RC $(lock_key_bytes Pass)" "0 $(scramble_hex new)"
  run_k /C:upg
  check "$version: /C:upg: no longer the lock's" "$RC" 1
}

# --- A fleet upgraded PC by PC: each release locks, this build unlocks, the release (a kit not yet
# upgraded on the share) locks again, and this build unlocks with that password. The unlock's
# record stands beside the release's lock: no lock's key is made for a record alone.
release_relocks_after_this_builds_unlock() {
  local version=$1 commit=$2 dir
  dir=$("$KOVALITH_ROOT/tests/upgrade/earlier.sh" "$commit" "$KOVALITH_ARCH") ||
    fail "$version ($commit) could not be built for $KOVALITH_ARCH" || return
  wine_run "$dir/Kovalith.exe" /S:upg >"$TMP/out"
  check "$version /S:upg: status" "$?" 0
  run_k /U:upg
  check "$version: /U:upg: unlocked" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  check "$version: /U:upg: no lock's key made for its record" "$(ui regkeys HKLM 'SYSTEM\Tolvane')" ""
  wine_run "$dir/Kovalith.exe" /S:again >"$TMP/out"
  check "$version /S:again after this build's unlock: status, start" "$? $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x4"
  run_k /C:again
  check "$version: /C:again: its new lock's password" "$RC" 0
  run_k /C:upg
  check "$version: /C:upg: no longer" "$RC" 1
  run_k /U:again
  check "$version: /U:again: unlocked" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
}

# --- The release's kit and this build's on the same PC and in the same folder, in both orders:
# the day of the upgrade, and a PC whose image from before the upgrade is put back.
kits_of_both_releases() {
  local local_copy="$WINEPREFIX/drive_c/Program Files/Kovalith/Kovalith.exe"
  [ -x "$EARLIER_DIR/KovalithFleet.exe" ] || fail "the release's kit was not built" || return
  mkdir -p "$reports"
  ui computername PC-OLD
  wine_run "$EARLIER_DIR/KovalithFleet.exe" upg 'C:\reports' >"$TMP/out"
  check "the release's kit: status" "$?" 0
  check "the release's kit: its local copy" "$(cmp -s "$EARLIER" "$local_copy" && echo the-release)" the-release
  # The upgrade: this build's kit replaces the local copy and takes the release's lock over.
  ui computername PC-NEW
  wine_run "$share/KovalithFleet.exe" /BYHAND upg 'C:\reports' >"$TMP/out"
  check "this build's kit: status" "$?" 0
  check "this build's kit: the local copy replaced" "$(cmp -s "$KOVALITH" "$local_copy" && echo this-build)" this-build
  check "this build's kit: the lock moved" "$(lock_key_bytes Pass)" "$(scramble_hex upg)"
  # This build's summary reads both kits' reports: the release's found the PC unlocked at its
  # start and locked it, this build's found it locked.
  wine_run "$share/KovalithFleet.exe" /SUMMARY 'C:\reports' /DAYS:3650 >"$TMP/out"
  check "the summary of both kits' reports: status" "$?" 0
  check "the summary: the release's PC found not locked, this build's locked" \
    "$(tr -d '\r' <"$TMP/out" | LC_ALL=C grep -a -o -e '^PC-OLD *\[.\]' -e '^PC-NEW *\[.\]' | tr -s ' ' | paste -sd ' ')" \
    "PC-OLD [+] PC-NEW [o]"
  # The image from before the upgrade: the release's kit starts on a PC this build locked. The
  # PC stays locked, and this build's lock still decides.
  ui computername PC-OLD
  wine_run "$EARLIER_DIR/KovalithFleet.exe" upg 'C:\reports' >"$TMP/out"
  check "the release's kit after this build: status" "$?" 0
  check "the release's kit after this build: still locked" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  run_k /C:upg
  check "the release's kit after this build: /C:upg" "$RC" 0
  run_k /U:wrong
  check "the release's kit after this build: /U:wrong refused" "$RC $(reg_value "$USBSTOR" start)" "1 REG_DWORD 0x4"
}

block earlier_lock_taken_over
block earlier_records_reported
block kits_of_both_releases
# The releases before the last, oldest first, as recorded.
while read -r version commit _; do
  case $version in "#"* | "") continue ;; esac
  [ "${commit:0:7}" = "$EARLIER_COMMIT" ] && continue
  block release_lock_taken_over "$version" "$commit"
done <"$KOVALITH_ROOT/tests/release/fingerprints.txt"
while read -r version commit _; do
  case $version in "#"* | "") continue ;; esac
  block release_relocks_after_this_builds_unlock "$version" "$commit"
done <"$KOVALITH_ROOT/tests/release/fingerprints.txt"
e2e_finish
