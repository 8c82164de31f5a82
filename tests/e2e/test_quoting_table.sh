#!/usr/bin/env bash
# Under Wine: the table of quoted arguments and what the C runtime reads of them (tests/quoting_table.inc) made again and compared with the one checked in; with --write, written over it.
# Usage: scripts/pinned.sh tests/e2e/test_quoting_table.sh [--write]   (KOVALITH_ARCH, KOVALITH_WINVER, KOVALITH_BUILD as ctest sets them)
. "$(dirname "$0")/lib.sh"
e2e_start
TABLE=$KOVALITH_ROOT/tests/quoting_table.inc
made=$TMP/quoting_table.inc
LIMIT=120
wine_run "$KOVALITH_BUILD/tests-posix/tests/quoting_table.exe" "Z:${made//\//\\}"
check "the table's maker's status" "$?" 0
if [ "${1:-}" = --write ]; then
  cp "$made" "$TABLE"
  echo "written: $TABLE"
else
  # A difference is shown whole: what the runtime reads now against what the table says.
  diff -u "$TABLE" "$made" >&2
  check "the table made again against $TABLE" "$?" 0
fi
e2e_finish
