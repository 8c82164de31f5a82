#!/usr/bin/env bash
# Runs one GoogleTest program of the Windows suite under Wine, in a prefix and a display of its own.
# Usage: run_suite.sh program.exe [name]   (name: run it as a copy of that name)
. "$(dirname "$0")/lib.sh"
e2e_start
# The suite also reads the product's own resources, and knows which Windows it runs as.
export KOVALITH_EXE="Z:${KOVALITH//\//\\}" KOVALITH_WINVER
LIMIT=500
program=$1
if [ $# -gt 1 ]; then
  program=$TMP/$2
  cp "$1" "$program"
fi
wine_run "$program"
status=$?
[ $status -eq 0 ] || { echo "--- Wine's log" >&2; cat "$LOG" >&2; }
exit $status
