#!/usr/bin/env bash
# Runs a command on one processor and without address randomisation: how every Windows test runs, all its Wine processes with it.
# Usage: scripts/pinned.sh COMMAND [ARGS...]   (ctest names it before each Windows test; by hand too:
#   KOVALITH_ARCH=x86 KOVALITH_WINVER=win2k KOVALITH_BUILD=$PWD/build/windows-x86 scripts/pinned.sh tests/e2e/test_relock.sh)
# Every process the command starts inherits both:
# - A fixed layout. Wine maps some regions at fixed addresses; with the kernel's address
#   randomisation a process now and then finds one taken and fails to start ("failed to map the
#   shared user data").
# - One processor. A Wine program waits on its Wine server (and the server on the desktop's
#   process) at nearly every call; on two processors each of these hand-overs wakes the other
#   one, which on a virtual machine costs more than the work itself: a run on one processor
#   takes half the time (Kovalith /I: 63 ms against 166 ms). The processor is the one ctest gave
#   the run (RESOURCE_GROUPS cpus:1, scripts/test.sh); run by hand, the first allowed one no
#   other run holds (a lock held while the command runs: exec keeps it open), or, with all held,
#   one by the process id.
# tests/e2e/lib.sh refuses to run without both.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
. "$(dirname "${BASH_SOURCE[0]}")/cpus.sh"
cpu=${CTEST_RESOURCE_GROUP_0_CPUS:-}  # id:N,slots:1
cpu=${cpu#id:}
cpu=${cpu%%,*}
if [ -z "$cpu" ]; then
  read -ra cpus <<<"$(allowed_cpus)"
  for candidate in "${cpus[@]}"; do
    exec 8>"${TMPDIR:-/tmp}/kovalith-cpu-$candidate.lock"
    if flock -n 8; then
      cpu=$candidate
      break
    fi
    exec 8>&-
  done
  [ -n "$cpu" ] || cpu=${cpus[$(($$ % ${#cpus[@]}))]}
fi
exec taskset -c "$cpu" setarch "$(uname -m)" -R "$@"
