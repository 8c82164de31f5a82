#!/usr/bin/env bash
# Installs what is missing, builds Kovalith.exe and opens it under Wine in a private Japanese Windows XP prefix.
# Arguments are passed to the program (for instance /I:). Without a display, the dialog runs under
# Xvfb: a picture of it is saved, and the state is shown through /I:. KOVALITH_ARCH=x86 runs the
# 32-bit program in a 32-bit prefix (build/run-prefix-x86); the default is x64.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
arch=${KOVALITH_ARCH:-x64}
cmake --preset "windows-$arch" >/dev/null
cmake --build --preset "windows-$arch"
. scripts/wine-env.sh
wine_use "$arch"
export WINEPREFIX=$PWD/build/run-prefix$([ "$arch" = x64 ] || echo "-$arch")
wine_prefix_ready
usbstor_ready

if [ -n "${DISPLAY:-}" ]; then
  status=0
  "$WINE" "$KOVALITH" "$@" || status=$?
  echo "Kovalith.exe ended with status $status"
  exit $status
fi

x_start
trap x_stop EXIT
picture=$PWD/build/kovalith.png
"$WINE" "$KOVALITH" >/dev/null 2>&1 &
program=$!
"$WINE" "$UIDRIVER" wait "$MAIN_CAPTION" 30000
rect=$("$WINE" "$UIDRIVER" rect "$MAIN_CAPTION" | tr -d '\r')
set -- $rect
"$WINE" "$UIDRIVER" text "$MAIN_CAPTION" "$IDOK" >/dev/null  # answered once the dialog has painted
import -window root -crop "${3}x${4}+${1}+${2}" +repage "$picture"
"$WINE" "$UIDRIVER" command "$MAIN_CAPTION" "$IDOK"
wait $program
echo "No display here: the dialog ran under Xvfb; its picture is $picture"
printf "State (Kovalith.exe /I:): "
"$WINE" "$KOVALITH" /I: || true
