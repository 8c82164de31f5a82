#!/usr/bin/env bash
# Makes dist/Kovalith-<version>.zip from a clean build of the checked-out commit: Kovalith.exe and KovalithFleet.exe for x86 and x64, the launchers, the read-mes (the README and the administrator's pages of docs/, the Japanese one) and SHA256SUMS, the same bytes on every build of the commit.
# Usage: scripts/release.sh [output folder]   (default: dist/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/dist}
git diff --quiet HEAD -- 2>/dev/null || echo "release: uncommitted changes are left out: the package is built from HEAD" >&2

# The build's one version (CMakeLists.txt), which the programs carry too.
version=$(sed -n 's/^project(Kovalith VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
name=Kovalith-$version
# A version is released once: its fingerprint is recorded, and any later change to what its users
# meet needs a higher version (tests/release/check_version.py).
python3 tests/release/check_version.py "$root" >&2 || { echo "release: $version can't be released as it stands" >&2; exit 1; }
if ! grep -q "^$version " tests/release/fingerprints.txt; then
  echo "release: when this zip is given out, record it: add the line" >&2
  echo "  $version $(git rev-parse HEAD) $(python3 tests/release/fingerprint.py "$root")" >&2
  echo "to tests/release/fingerprints.txt and tag the commit v$version" >&2
fi
stamp=$(git log -1 --format=%ct HEAD)  # every file of the package carries the commit's time
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Exactly the commit, in a folder of its own.
mkdir -p "$work/src"
git archive HEAD | tar -x -C "$work/src"
for arch in x86 x64; do
  cmake -S "$work/src" -B "$work/build-$arch" -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$work/build-$arch" --target Kovalith KovalithFleet -j2 >/dev/null
done

# The x86 program, for 32-bit Windows 2000, XP and Server 2003, where an administrator looks
# first; the x64 one in a folder of its own. ASCII names: the zip folders of Windows XP read
# names in the system's code page, and these open the same on every Windows.
stage=$work/stage/$name
mkdir -p "$stage/x64"
for exe in Kovalith.exe KovalithFleet.exe; do
  cp "$work/build-x86/$exe" "$stage/$exe"
  cp "$work/build-x64/$exe" "$stage/x64/$exe"
done
cp "$work/src/examples/lock-usb.bat" "$work/src/examples/usb-report.bat" "$stage/"
# The door and the pages an administrator reads, with their pictures, where its links find them;
# the developer's pages stay out.
mkdir -p "$stage/docs/images"
pages=(docs/guide.md docs/lock.md docs/fleet-rollout.md docs/fleet-summary.md docs/fleet-report.md docs/fleet-day-to-day.md
  docs/images/main-unlocked.png docs/images/main-locked.png docs/images/settings.png docs/images/message-locked.png
  docs/images/about.png docs/images/summary-page.png)
# The pages with CRLF line ends, which Notepad on Windows 2000 and XP needs to show their lines.
for page in README.md "${pages[@]}" CHANGES.md; do
  case $page in
    *.md) sed 's/$/\r/' "$work/src/$page" >"$stage/$page" ;;
    *) cp "$work/src/$page" "$stage/$page" ;;
  esac
done
# Notepad on Windows 2000 and XP: code page 932 and CRLF line ends.
sed 's/$/\r/' "$work/src/docs/ja/README-ja.txt" | iconv -f UTF-8 -t CP932 >"$stage/README-ja.txt"
files=(Kovalith.exe KovalithFleet.exe x64/Kovalith.exe x64/KovalithFleet.exe lock-usb.bat usb-report.bat README-ja.txt README.md "${pages[@]}" CHANGES.md)
(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS)
files+=(SHA256SUMS)

chmod 755 "$stage" "$stage/x64" "$stage/docs" "$stage/docs/images"
(cd "$stage" && chmod 644 "${files[@]}")
export TZ=UTC
find "$work/stage" -exec touch -h -d "@$stamp" {} +
mkdir -p "$out"
rm -f "$out/$name.zip"
# Fixed order, times and attributes; no extra fields (-X) and no folder entries (-D).
(cd "$work/stage" && LC_ALL=C zip -q -X -D -9 "$out/$name.zip" "${files[@]/#/$name/}")
echo "$out/$name.zip"
(cd "$out" && sha256sum "$name.zip")
