#!/usr/bin/env bash
# Makes tests/fixtures/reports/VERSION/NAME.txt: the reports the kits of earlier releases wrote under Wine, a PC in each state, for the native tests of today's reader.
# Usage: KOVALITH_ARCH=x86 KOVALITH_WINVER=win2k KOVALITH_BUILD=$PWD/build/windows-x86 \
#          scripts/pinned.sh tests/upgrade/earlier_reports.sh
# Each release (tests/release/fingerprints.txt) is built from its commit (tests/upgrade/earlier.sh)
# and its KovalithFleet.exe run as its read-me sets up the start-up run (the password and the
# report folder; lock-usb.bat only passes these on), beside its own Kovalith.exe, on a PC named
# after the state it leaves. The files are written over; what changed shows in git.
. "$(dirname "$0")/../e2e/lib.sh"

# The releases whose kit was KovalithFleet.exe (1.0.0.5's was a batch file, whose reports
# Wine's cmd.exe would write otherwise than Windows').
RELEASES="1.0.0.6 1.0.0.7 1.0.0.8"
FIXTURES=$KOVALITH_ROOT/tests/fixtures/reports

e2e_start
reports=$WINEPREFIX/drive_c/reports

# kit NAME ARGS...: the release's kit run on a PC named NAME, its report kept.
kit() {
  local name=$1
  shift
  ui computername "$name"
  wine_run "$share/KovalithFleet.exe" "$@" >"$TMP/out"
  echo "-- $name: status $?, said: $(tr -d '\r' <"$TMP/out" | paste -sd '|')" >>"$LOG"
  [ -f "$reports/$name.txt" ] || fail "$version: $name: no report" || return
  cp "$reports/$name.txt" "$FIXTURES/$version/$name.txt"
}
# refused NAME ARGS...: a start the release's kit refuses (status 5): these kits wrote no report
# of it (a refused start's report came with 1.0.0.9).
refused() {
  local name=$1
  shift
  ui computername "$name"
  wine_run "$share/KovalithFleet.exe" "$@" >"$TMP/out"
  check "$version: $name: status" "$?" 5
  check "$version: $name: no report" "$([ -e "$reports/$name.txt" ] && echo written)" ""
}

reports_of() {
  version=$1
  local commit dir
  commit=$(awk -v v="$version" '$1 == v { print $2 }' "$KOVALITH_ROOT/tests/release/fingerprints.txt")
  dir=$("$KOVALITH_ROOT/tests/upgrade/earlier.sh" "$commit" "$KOVALITH_ARCH") || fail "$version: not built" || return
  share=$WINEPREFIX/drive_c/share-$version
  mkdir -p "$share" "$reports" "$FIXTURES/$version"
  cp "$dir/Kovalith.exe" "$dir/KovalithFleet.exe" "$share/"
  rm -f "$reports"/*.txt "$FIXTURES/$version"/*.txt
  kit LOCKED fleet 'C:\reports'             # found not locked, locked
  kit AGAIN fleet 'C:\reports'              # found locked under the fleet's password
  kit UNLOCKED /UNLOCK fleet 'C:\reports'   # unlocked
  kit RELOCKED fleet 'C:\reports'           # locked after the kit's unlock (recorded where the release records)
  wine_run "$share/Kovalith.exe" /U:fleet >/dev/null
  wine_run "$share/Kovalith.exe" /S:another >/dev/null
  kit OTHER fleet 'C:\reports'              # locked under another password
  refused REFUSED /BOGUS fleet 'C:\reports'
  refused NOFILE /PASSFILE:C:\\nowhere.txt 'C:\reports'
}

for version in $RELEASES; do block reports_of "$version"; done
e2e_finish
