# Sourced by the Windows test runs: one build on one Windows version, in a prefix and a display of its own, with checks that report the caller's file and line.
# The run is chosen by KOVALITH_ARCH (x86 or x64), KOVALITH_WINVER (Wine's Version value) and
# KOVALITH_BUILD (the build folder), as ctest sets them.
set -u
# Every Wine process of a run shares one processor and a fixed layout, which scripts/pinned.sh
# gives the run and explains. Started without them, a run fails here at once, not now and then
# later on a Wine process that cannot start.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/cpus.sh"
ADDR_NO_RANDOMIZE=0x0040000  # <linux/personality.h>: what setarch -R sets
read -ra run_cpus <<<"$(allowed_cpus)"
if [ ${#run_cpus[@]} -ne 1 ] || (( (0x$(cat /proc/$$/personality) & ADDR_NO_RANDOMIZE) == 0 )); then
  echo "$0: not on one processor without address randomisation; run it as: scripts/pinned.sh $0 $*" >&2
  exit 1
fi
# Wine's errors stay in the log (a crash prints there); its many "fixme" notes do not, but for
# advapi's and the eventlog channel: Wine keeps no event log, and prints each ReportEventW call
# there instead (the call, then each insertion string on the channel of its type). Set whatever
# the caller keeps (many keep -all): the event checks read these channels.
export WINEDEBUG=fixme-all,fixme+advapi,trace+eventlog,warn+eventlog,err+eventlog
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

PASSED=0
FAILED=0
PID=

hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }
# A UTF-8 text as the program's code page 932 bytes, in hex.
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | xxd -p | tr -d '\n'; }
# A text (UTF-8) as the programs say it on the prefixes' Japanese system: code page 932 bytes.
sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# check WHAT ACTUAL EXPECTED
check() {
  if [ "$2" == "$3" ]; then
    PASSED=$((PASSED + 1))
  else
    FAILED=$((FAILED + 1))
    echo "${BASH_SOURCE[1]}:${BASH_LINENO[0]}: $1: got [$2], want [$3]" >&2
  fi
}
# fail WHAT: a failed precondition, reported at the caller's line.
fail() {
  FAILED=$((FAILED + 1))
  echo "${BASH_SOURCE[1]}:${BASH_LINENO[0]}: ${FUNCNAME[2]:-}: $1" >&2
  return 1
}

# Every Wine run has a time limit; what Wine says on standard error goes to the block's log.
LIMIT=60
wine_run() {
  echo "-- $(date +%T) $(basename "$1") ${*:2}" >>"$LOG"
  timeout -k 5 "$LIMIT" "$WINE" "$(wine_path "$1")" "${@:2}" 2>>"$LOG"
  local rc=$?
  [ $rc -eq 124 ] || [ $rc -eq 137 ] && echo "-- timed out after $LIMIT s: $(basename "$1") ${*:2}" >>"$LOG"
  return $rc
}

# run_k ARGS...: runs Kovalith.exe with standard output to a file; sets RC and OUT (hex).
run_k() {
  wine_run "$KOVALITH" "$@" >"$TMP/out"
  RC=$?
  OUT=$(xxd -p "$TMP/out" | tr -d '\n')
}
# start_k ARGS...: starts Kovalith.exe in the background, standard output to a file; sets PID,
# the Windows process itself.
start_k() {
  echo "-- $(date +%T) started: Kovalith.exe $*" >>"$LOG"
  "$WINE" "$KOVALITH" "$@" >"$TMP/out" 2>>"$LOG" &
  PID=$!
}
# ended: waits for the instance start_k started, within the time limit; sets RC.
ended() {
  local i
  for ((i = 0; i < LIMIT * 10; i++)); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$PID" 2>/dev/null; then
    echo "-- did not end within $LIMIT s" >>"$LOG"
    kill -KILL "$PID"
  fi
  wait "$PID"
  RC=$?
  PID=
}
# Ends the instance this block started, if it still runs, and says so in the log.
end_instance() {
  [ -n "$PID" ] || return 0
  if kill -0 "$PID" 2>/dev/null; then
    echo "-- the program was still running: ended" >>"$LOG"
    kill -KILL "$PID" 2>/dev/null
  fi
  wait "$PID" 2>/dev/null
  PID=
}

ui() { wine_run "$UIDRIVER" "$@"; }
# The start-up run's lines in FILE, joined by "|", but the one that says the program folder went
# aside: Wine keeps no folder DACL, so every run there takes that folder for another account's
# (on Windows only a folder the administrators did not make goes). test_batch.sh checks the line.
kit_lines() { tr -d '\r' <"$1" | LC_ALL=C grep -a -v -E 'Kovalith\.[0-9a-f]{8}\.[0-9a-f]{8}\.old' | paste -sd '|'; }

# reg_value KEY NAME: "TYPE DATA" as Wine's reg.exe prints them, or "missing".
reg_value() {
  local line
  line=$(wine_run reg query "$1" /v "$2" | tr -d '\r' | awk -v n="$2" 'tolower($1) == tolower(n) { print $2, $3 }')
  printf '%s' "${line:-missing}"
}
reg_set_start() { wine_run reg add "$USBSTOR" /v start /t REG_DWORD /d "$1" /f >/dev/null; }
# The program's keys gone (each as itself: a link planted there is removed, never followed),
# USBSTOR unlocked, the Windows version of this run: one process, as it runs before every block.
reset_state() { wine_run "$UIDRIVER" reset "$KOVALITH_WINVER" || fail "the state could not be reset"; }

# The raw bytes of a value in hex, read past the program by the tests' helper.
reg_bytes() { ui regbytes "$@"; }
pass_bytes() { reg_bytes HKCU "$USERKEY_PATH" Pass; }

# The password as the program stores it: each byte b at position i of its code page 932 form
# becomes (b + i) ^ 0xFD.
scramble_hex() {
  python3 -c 'import sys
b = sys.argv[1].encode("cp932")
sys.stdout.write("".join("%02x" % (((c + i) & 255) ^ 0xFD) for i, c in enumerate(b)))' "$1"
}

# Seconds since 1970 from Date's 8 bytes, least significant first.
date_seconds() {
  local h=$1 v=0 i
  for ((i = 7; i >= 0; i--)); do v=$((v * 256 + 16#${h:i*2:2})); done
  echo "$v"
}

# The events reported since events_mark, from the Wine log: one per line, as
# "TYPE ID SID COUNT|string|string...", TYPE, ID and COUNT in hex as Wine prints them, SID
# "sid" when the event names a user, strings as Wine prints them (a backslash doubled), but for
# the characters beyond ASCII, which Wine prints as \XXXX: those in UTF-8.
events_mark() { EVENTS_FROM=$(($(wc -l <"$LOG") + 1)); }
events() {
  tail -n +"$EVENTS_FROM" "$LOG" | tr -d '\r' | awk '
    /:fixme:advapi:ReportEventW \(/ {
      if (event != "") print event
      split(substr($0, index($0, "(") + 1), a, ",")
      event = a[2] " " a[4] " " (a[5] ~ /^0*$|nil/ ? "nosid" : "sid") " " a[6]
      next
    }
    /:(trace|warn|err):eventlog:ReportEventW L"/ {
      s = substr($0, index($0, "L\"") + 2); sub(/"$/, "", s); event = event "|" s
    }
    END { if (event != "") print event }' | paste -sd ';' |
    python3 -c 'import re, sys
sys.stdout.write(re.sub(r"\\(\\|[0-9a-f]{4})", lambda m: m.group(0) if m.group(1) == "\\" else chr(int(m.group(1), 16)), sys.stdin.read()))'
}
# The account as Windows names it, DOMAIN\user, with the backslash doubled as Wine prints it.
account() { wine_run cmd /c 'echo %USERDOMAIN%\%USERNAME%' | tr -d '\r' | sed 's/\\/\\\\/'; }
# The insertion strings of a Japanese system (code page 932), as the events carry them.
W_DIALOG=ダイアログ W_COMMAND_LINE=コマンドライン W_LOCK=ブロック W_UNLOCK=ブロック解除
W_OWN=このアカウントのパスワード W_COMPUTER='コンピュータのパスワード（SYSTEM が保存）' W_NONE='なし（空のパスワード）'
W_MACHINE='ロックのパスワード（HKLM に保存）' W_MACHINE_UNREADABLE='読み取れない値（HKLM のロックのパスワード）'
W_RECORDED='HKLM に保存しました'
# Event 1001's end of an unlock without one.
W_NO_END=なし
# The USB storage driver after a lock, as event 1000 names it: stopped (the prefixes' USBSTOR
# service while nothing is plugged in), in use.
W_DRIVER_STOPPED='停止（ロックはすべてのデバイスに有効です）'
W_DRIVER_IN_USE='使用中（ロック前から接続されているデバイスは、取り外すまで使用できます）'
# Where every lock of this version keeps its password: the machine's, in keys it makes itself.
MACHINE_KEY='HKLM\SYSTEM\Tolvane\Kovalith' MACHINE_KEY_PATH='SYSTEM\Tolvane\Kovalith'
# Where earlier versions kept it in HKLM.
EARLIER_KEY_PATH='SOFTWARE\Tolvane\Kovalith'
# Where a lock run as SYSTEM (a computer startup script) leaves the password: Wine has no
# HKU\S-1-5-18, SYSTEM's branch is HKU\.DEFAULT there, as on Windows 2000.
DEFAULT_USERKEY='HKU\.DEFAULT\SOFTWARE\Tolvane\Kovalith'
# as_earlier_version: takes away what only later versions' locks store, the machine's password, as
# if an older version had made the lock.
as_earlier_version() {
  ui regdelete HKLM 'SYSTEM\Tolvane' && ui regdelete HKLM 'SOFTWARE\Tolvane' || fail "the machine's keys not removed"
}
# as_system: moves the password a lock stored into SYSTEM's branch, as if a startup script had run the lock.
as_system() {
  local pass date
  pass=$(ui regbytes HKCU "$USERKEY_PATH" Pass)
  date=$(ui regbytes HKCU "$USERKEY_PATH" Date)
  wine_run reg delete 'HKCU\SOFTWARE\Tolvane' /f >/dev/null 2>&1
  ui regset HKU '.DEFAULT\SOFTWARE\Tolvane\Kovalith' Pass 1 "$pass" >/dev/null
  wine_run reg add "$DEFAULT_USERKEY" /v Date /t REG_BINARY /d "$date" /f >/dev/null
}
EVENT_SOURCE_KEY='HKLM\SYSTEM\CurrentControlSet\Services\Eventlog\Application\Kovalith'

# block FUNCTION: one block of checks. A block whose precondition fails stops there. Either way
# the instance it started is ended and the state is put back, so the next block starts clean;
# a block with a failure shows its Wine log, and whether the program was still running.
block() {
  local failed_before=$FAILED
  : >"$LOG"
  "$@" || [ "$FAILED" -ne "$failed_before" ] || fail "$*: stopped"
  if [ "$FAILED" -ne "$failed_before" ]; then
    [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null && echo "$1: the program was still running" >&2
    end_instance
    echo "--- $1: Wine's log" >&2
    cat "$LOG" >&2
  fi
  end_instance
  reset_state
}

# The prefix every run of this build starts from, made once (the first run makes it, the others wait).
template_ready() {
  TEMPLATE=$KOVALITH_BUILD/wine-template
  (
    flock 9
    [ -f "$TEMPLATE/.kovalith-ready-4" ] || rm -rf "$TEMPLATE"
    WINEPREFIX=$TEMPLATE wine_prefix_ready
  ) 9>"$TEMPLATE.lock"
}

# prefix_copy: the template as this run's prefix. Wine's own libraries and programs under
# C:\windows (1.3 GB of a 64-bit prefix) are only ever read: they are linked, not copied; every
# other file (the registry, whatever a test may write) is a copy of its own. Where the two
# folders are on different file systems, all is copied.
prefix_copy() {
  if ! cp -al "$TEMPLATE" "$WINEPREFIX" 2>/dev/null; then
    rm -rf "$WINEPREFIX"
    cp -a "$TEMPLATE" "$WINEPREFIX"
    return
  fi
  find "$WINEPREFIX" -type f ! \( -path "$WINEPREFIX/drive_c/windows/*" -regextype egrep \
    -iregex '.*\.(dll|exe|nls|drv|sys|vxd|ocx|cpl|acm|tlb|ds|com|ax)' \) \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' _ {} +
}

e2e_start() {
  wine_use "${KOVALITH_ARCH:?}"
  if [ "$KOVALITH_ARCH" = x86 ] && ! "$KOVALITH_ROOT/scripts/probe-i386.sh"; then
    echo "SKIPPED: this kernel does not run 32-bit x86 code: the x86 Kovalith.exe is built but not run here"
    exit 77
  fi
  TMP=$(mktemp -d)
  LOG=$TMP/wine.log
  trap e2e_cleanup EXIT
  x_start || exit 1
  template_ready
  export WINEPREFIX=$TMP/prefix
  prefix_copy
  set_windows_version "${KOVALITH_WINVER:?}"
  # One long-lived process keeps the prefix's Wine server, desktop and services up: without it
  # they stop after each step and start again with the next, and a program started while they
  # stop may wait for a desktop that is going away.
  start_holder
  reset_state
}
start_holder() { "$WINE" "$UIDRIVER" idle >/dev/null 2>>"$TMP/holder.log" & }
# wine_restart: stops the prefix's Wine server and its services, and starts them again: what
# they read only when they start (the drives' types) is then read anew.
wine_restart() {
  "$WINESERVER" -k >/dev/null 2>&1
  "$WINESERVER" -w >/dev/null 2>&1
  start_holder
}

e2e_cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1
  x_stop
  rm -rf "$TMP"
}

e2e_finish() {
  echo "$PASSED passed, $FAILED failed"
  [ "$FAILED" -eq 0 ]
}
