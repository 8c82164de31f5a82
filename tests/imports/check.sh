#!/usr/bin/env bash
# Every function Kovalith.exe imports is one of a reviewed list: all present in Windows 2000 (x86) or Windows XP x64 (x64), so a new import, from the program or a newer runtime, is seen before it ships.
# Usage: check.sh PROGRAM.exe list.txt
set -u
exe=$1 list=$2
imports=$(x86_64-w64-mingw32-objdump -p "$exe" |
  awk '/DLL Name:/ { dll = toupper($3); next } /^\t[0-9a-f]+\t/ && dll { print dll, $NF } /^$/ { dll = "" }' | LC_ALL=C sort -u)
if [ -z "$imports" ]; then
  echo "$exe: no imports read"
  echo "0 passed, 1 failed"
  exit 1
fi
new=$(LC_ALL=C comm -23 <(echo "$imports") <(grep -v "^#" "$list" | LC_ALL=C sort -u))
if [ -n "$new" ]; then
  echo "$exe imports what the reviewed list ($list) does not hold; check that Windows 2000 has it, then add it:"
  echo "$new"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "$(echo "$imports" | wc -l) imports, all in the reviewed list"
echo "1 passed, 0 failed"
