#!/usr/bin/env bash
# The release package: built twice, in two folders at two times, it is the same to the byte; its checksums hold; its pages link where they are; its Japanese read-me is code page 932 with CRLF and quotes the program exactly.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
PASSED=0 FAILED=0
check() {
  if [ "$2" == "$3" ]; then PASSED=$((PASSED + 1)); else
    FAILED=$((FAILED + 1))
    echo "${BASH_SOURCE[0]}:${BASH_LINENO[0]}: $1: got [$2], want [$3]" >&2
  fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

first=$("$root/scripts/release.sh" "$work/a" | head -1)
sleep 1
second=$("$root/scripts/release.sh" "$work/b" | head -1)
check "two builds give the same zip" "$(cmp "$first" "$second" >/dev/null && echo same || echo differ)" same
name=$(basename "$first" .zip)

mkdir "$work/x"
(cd "$work/x" && unzip -q "$first")
check "the files, in order" "$(unzip -Z1 "$first" | paste -sd ' ')" \
  "$name/Kovalith.exe $name/KovalithFleet.exe $name/x64/Kovalith.exe $name/x64/KovalithFleet.exe $name/lock-usb.bat $name/usb-report.bat $name/README-ja.txt $name/README.md $name/docs/guide.md $name/docs/lock.md $name/docs/fleet-rollout.md $name/docs/fleet-summary.md $name/docs/fleet-report.md $name/docs/fleet-day-to-day.md $name/docs/images/main-unlocked.png $name/docs/images/main-locked.png $name/docs/images/settings.png $name/docs/images/message-locked.png $name/docs/images/about.png $name/docs/images/summary-page.png $name/CHANGES.md $name/SHA256SUMS"
# One version: the zip's name, both programs' version resources, and the change log's newest entry.
version=$(sed -n 's/^project(Kovalith VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
check "the zip is named by the build's version" "$name" "Kovalith-$version"
check "the change log begins with it" "$(grep -m1 '^## ' "$work/x/$name/CHANGES.md" 2>/dev/null | tr -d '\r')" "## $version"
for exe in Kovalith.exe KovalithFleet.exe x64/Kovalith.exe x64/KovalithFleet.exe; do
  check "$exe: its version resource" "$(python3 "$root/tests/release/file_version.py" "$work/x/$name/$exe")" "$version"
done
check "SHA256SUMS holds" "$(cd "$work/x/$name" && sha256sum -c --quiet SHA256SUMS && echo ok)" ok
check "the top program is the x86 one" "$(file -b "$work/x/$name/Kovalith.exe" | grep -o '^PE32 executable (GUI) Intel 80386')" "PE32 executable (GUI) Intel 80386"
check "x64 holds the x64 one" "$(file -b "$work/x/$name/x64/Kovalith.exe" | grep -o '^PE32+ executable (GUI) x86-64')" "PE32+ executable (GUI) x86-64"
check "the fleet's program beside it, a console program" "$(file -b "$work/x/$name/KovalithFleet.exe" | grep -o '^PE32 executable (console) Intel 80386')" "PE32 executable (console) Intel 80386"
check "and its x64 one" "$(file -b "$work/x/$name/x64/KovalithFleet.exe" | grep -o '^PE32+ executable (console) x86-64')" "PE32+ executable (console) x86-64"
for exe in Kovalith.exe KovalithFleet.exe x64/Kovalith.exe x64/KovalithFleet.exe; do
  check "$exe: no build folder inside" "$(grep -a -c -e /tmp/ -e "$root" "$work/x/$name/$exe")" 0
done

# cmd.exe of Windows 2000 reads a batch file with LF line ends wrongly (labels are missed).
for bat in lock-usb.bat usb-report.bat; do
  check "$bat: every line ends in CRLF" "$(grep -c $'[^\r]$' "$work/x/$name/$bat"; true)" 0
done

# The door's and the pages' links find their pages and pictures in the zip; only those to the
# developer's pages, and to the Japanese read-me's place in the source, do not.
check "the pages' links hold in the zip" \
  "$(python3 "$root/tests/docs/links.py" "$work/x/$name" | grep -v -E ': (docs/)?(building|internals)\.md(#|$)|: (docs/)?ja/README-ja\.txt$' | paste -sd '|')" ""
# Notepad on Windows 2000 and XP shows a page with LF line ends as one line.
for page in README.md docs/guide.md docs/lock.md docs/fleet-rollout.md docs/fleet-summary.md docs/fleet-report.md docs/fleet-day-to-day.md CHANGES.md; do
  check "$page: every line ends in CRLF" "$(grep -c $'[^\r]$' "$work/x/$name/$page"; true)" 0
done
check "the developer's pages are left out" "$(ls "$work/x/$name/docs/building.md" "$work/x/$name/docs/internals.md" 2>/dev/null)" ""

readme=$work/x/$name/README-ja.txt
check "read-me: code page 932" "$(iconv -f CP932 -t UTF-8 "$readme" >/dev/null 2>&1 && echo valid)" valid
check "read-me: every line ends in CRLF" "$(grep -c $'[^\r]$' "$readme"; true)" 0
check "read-me: no CR inside a line" "$(grep -c $'\r.' "$readme"; true)" 0
# Every text in 「」 is one of the program's own, byte for byte (the sources are UTF-8 and
# compile to code page 932 the same way).
missing=$(iconv -f CP932 -t UTF-8 "$readme" | python3 "$root/tests/release/quoted_texts.py" "$root" | paste -sd '|')
check "read-me: quotes the program exactly" "$missing" ""

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
