#!/usr/bin/env bash
# Runs one GoogleTest program of the Windows suite under Wine, in a prefix and a display of its own.
# Usage: run_suite.sh program.exe [GoogleTest arguments...]
. "$(dirname "$0")/lib.sh"
e2e_start
# The suite also reads the product's own resources, and knows which Windows it runs as.
export KOVALITH_EXE="Z:${KOVALITH//\//\\}" KOVALITH_WINVER
LIMIT=500
wine_run "$@"
status=$?
[ $status -eq 0 ] || { echo "--- Wine's log" >&2; cat "$LOG" >&2; }
exit $status
