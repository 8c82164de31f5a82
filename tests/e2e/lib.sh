# Sourced by the end-to-end tests: a fresh Japanese Windows XP prefix, and checks that report the caller's file and line.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

PASSED=0
FAILED=0
USBSTOR='HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR'
USERKEY='HKCU\SOFTWARE\Tolvane\Kovalith'

hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }
# A UTF-8 text as the program's code page 932 bytes, in hex.
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | xxd -p | tr -d '\n'; }

# check WHAT ACTUAL EXPECTED
check() {
  if [ "$2" == "$3" ]; then
    PASSED=$((PASSED + 1))
  else
    FAILED=$((FAILED + 1))
    echo "${BASH_SOURCE[1]}:${BASH_LINENO[0]}: $1: got [$2], want [$3]" >&2
  fi
}

# run_k ARGS...: runs Kovalith.exe with standard output to a file; sets RC and OUT (hex).
run_k() {
  "$WINE" "$KOVALITH" "$@" >"$TMP/out" 2>/dev/null
  RC=$?
  OUT=$(xxd -p "$TMP/out" | tr -d '\n')
}

# reg_value KEY NAME: "TYPE DATA" as Wine's reg.exe prints them, or "missing".
reg_value() {
  local line
  line=$("$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" 'tolower($1) == tolower(n) { print $2, $3 }')
  printf '%s' "${line:-missing}"
}

reg_set_start() { "$WINE" reg add "$USBSTOR" /v start /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
reset_state() {
  "$WINE" reg delete 'HKCU\SOFTWARE\Tolvane' /f >/dev/null 2>&1
  reg_set_start 3
}
set_windows_version() { "$WINE" reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1; }

# The raw bytes of a value in hex, read past the program by the tests' helper.
reg_bytes() { "$WINE" "$UIDRIVER" regbytes "$@" 2>/dev/null; }

# The password as the program stores it: each byte b at position i becomes (b + i) ^ 0xFD.
scramble_hex() {
  local s=$1 i c out=
  for ((i = 0; i < ${#s}; i++)); do
    c=$(printf '%d' "'${s:i:1}")
    out+=$(printf '%02x' $((((c + i) & 255) ^ 0xFD)))
  done
  printf '%s' "$out"
}

# Seconds since 1970 from Date's 8 bytes, least significant first.
date_seconds() {
  local h=$1 v=0 i
  for ((i = 7; i >= 0; i--)); do v=$((v * 256 + 16#${h:i*2:2})); done
  echo "$v"
}

e2e_start() {
  TMP=$(mktemp -d)
  export WINEPREFIX=$TMP/prefix
  wine_prefix_ready
  reset_state
}

e2e_finish() {
  "$WINESERVER" -k >/dev/null 2>&1
  rm -rf "$TMP"
  echo "$PASSED passed, $FAILED failed"
  [ "$FAILED" -eq 0 ]
}
