#!/usr/bin/env bash
# End to end: the fleet's file writes under Wine where a write fails part-way, as on a full disk or a share's quota: nothing half-written stays, and no file beside.
. "$(dirname "$0")/lib.sh"
e2e_start
FLEET=$KOVALITH_BUILD/KovalithFleet.exe
reports=$WINEPREFIX/drive_c/reports
pages=$WINEPREFIX/drive_c/pages

# limited KB PROGRAM ARGS...: runs a Wine program whose files may not grow past KB kilobytes: a
# write past that fails (the signal it would raise is ignored), as on a full disk. What it says
# goes through a pipe, to a file written outside the limit. Sets RC, and OUT: its lines.
limited() {
  local kb=$1
  shift
  (
    trap '' XFSZ
    ulimit -f "$kb"
    wine_run "$@"
  ) | tr -d '\r' >"$TMP/out"
  RC=${PIPESTATUS[0]}
  OUT=$(cat "$TMP/out")
}

# A page of 400 rows is far more than 16 KB: its write fails, and the file written so far, with
# its own handle still open, is closed and deleted. A page there before stays as it was.
a_page_that_cannot_be_written() {
  mkdir -p "$reports" "$pages"
  local i
  for ((i = 0; i < 400; i++)); do
    printf 'PC-%03d;2026/12/12 21:35:09;locked;0;4;locked;given;lock;local;1.0.0.7\r\n' "$i" >"$reports/PC-$(printf %03d "$i").txt"
  done
  limited 16 "$FLEET" /SUMMARY 'C:\reports' '/HTML:C:\pages\usb.html' /DAYS:3650
  check "a page past the limit: status" "$RC" 4
  # The summary's words are the system's: Japanese on this code page 932.
  check "a page past the limit: said" \
    "$(printf '%s\n' "$OUT" | LC_ALL=C grep -c -x -F "$(printf '%s' 'C:\pages\usb.html を書き込めませんでした。' | iconv -f UTF-8 -t CP932)")" 1
  check "a page past the limit: nothing left in its folder" "$(ls -A "$pages")" ""

  printf 'the page before\r\n' >"$pages/usb.html"
  limited 16 "$FLEET" /SUMMARY 'C:\reports' '/HTML:C:\pages\usb.html' /DAYS:3650
  check "over a page: status" "$RC" 4
  check "over a page: it stays as it was" "$(tr -d '\r' <"$pages/usb.html")" "the page before"
  check "over a page: no file beside it" "$(ls -A "$pages")" "usb.html"

  # The same write within the limit: the page, and nothing beside it.
  limited 4096 "$FLEET" /SUMMARY 'C:\reports' '/HTML:C:\pages\usb.html' /DAYS:3650
  check "within the limit: the page, all rows" "$RC $(grep -o '<td class="nw">PC-[0-9]*</td>' "$pages/usb.html" | wc -l)" "0 400"
  check "within the limit: no file beside it" "$(ls -A "$pages")" "usb.html"
}

block a_page_that_cannot_be_written
e2e_finish
