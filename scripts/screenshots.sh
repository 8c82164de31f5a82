#!/usr/bin/env bash
# Renders every window of Kovalith.exe under Xvfb into docs/images (main dialog unlocked and locked, settings, About, a message box).
# Usage: scripts/screenshots.sh [folder]   (after scripts/test.sh or scripts/run.sh has built the x64 program)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
wine_use x64
OUT=${1:-$PWD/docs/images}
mkdir -p "$OUT"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
x_start
trap 'x_stop; "$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
wine_prefix_ready
usbstor_ready
ui() { "$WINE" "$UIDRIVER" "$@"; }

# shoot CAPTION FILE: saves a picture of the dialog with this caption, once it has painted.
shoot() {
  local rect
  rect=$(ui rect "$1" | tr -d '\r')
  set -- "$1" "$2" $rect
  ui text "$1" "$IDOK" >/dev/null  # answered once the dialog has painted
  import -window root -crop "${5}x${6}+${3}+${4}" +repage "$2"
}

"$WINE" "$KOVALITH" >/dev/null 2>&1 &
program=$!
ui wait "$MAIN_CAPTION" 30000
shoot "$MAIN_CAPTION" "$OUT/main-unlocked.png"
ui syscommand "$MAIN_CAPTION" "$IDM_SETTINGS"
ui wait "$SETTINGS_CAPTION"
shoot "$SETTINGS_CAPTION" "$OUT/settings.png"
ui command "$SETTINGS_CAPTION" "$IDCANCEL"
ui syscommand "$MAIN_CAPTION" "$IDM_ABOUTBOX"
ui wait "$ABOUT_CAPTION"
shoot "$ABOUT_CAPTION" "$OUT/about.png"
ui command "$ABOUT_CAPTION" "$IDOK"
ui settext "$MAIN_CAPTION" "$IDC_PASSWORD" secret
ui click "$MAIN_CAPTION" "$IDC_LOCK"
ui wait 処理完了
shoot 処理完了 "$OUT/message-locked.png"
ui messagebox >/dev/null
wait $program

"$WINE" "$KOVALITH" >/dev/null 2>&1 &
program=$!
ui wait "$MAIN_CAPTION" 30000
shoot "$MAIN_CAPTION" "$OUT/main-locked.png"
ui command "$MAIN_CAPTION" "$IDOK"
wait $program
echo "pictures in $OUT"
