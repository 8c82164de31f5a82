#!/usr/bin/env bash
# Renders every window of Kovalith.exe under Xvfb into docs/images (main dialog unlocked and locked, settings, About, a message box).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"; fi
. scripts/wine-env.sh
KOVALITH=$PWD/build/windows-x64/Kovalith.exe
UIDRIVER=$PWD/build/windows-x64/tests-posix/tests/uidriver.exe
OUT=${1:-$PWD/docs/images}
mkdir -p "$OUT"
export WINEPREFIX
WINEPREFIX=$(mktemp -d)/prefix
wine_prefix_ready
usbstor='HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR'
"$WINE" reg add "$usbstor" /v start /t REG_DWORD /d 3 /f >/dev/null 2>&1

"$WINE" "$KOVALITH" >/dev/null 2>&1 &
"$WINE" "$UIDRIVER" wait Kovalith 15000
shoot Kovalith "$OUT/main-unlocked.png"
"$WINE" "$UIDRIVER" syscommand Kovalith 32
"$WINE" "$UIDRIVER" wait 動作設定
shoot 動作設定 "$OUT/settings.png"
"$WINE" "$UIDRIVER" command 動作設定 2
"$WINE" "$UIDRIVER" syscommand Kovalith 16
"$WINE" "$UIDRIVER" wait ﾊﾞｰｼﾞｮﾝ情報
shoot ﾊﾞｰｼﾞｮﾝ情報 "$OUT/about.png"
"$WINE" "$UIDRIVER" command ﾊﾞｰｼﾞｮﾝ情報 1
"$WINE" "$UIDRIVER" settext Kovalith 1002 secret
"$WINE" "$UIDRIVER" click Kovalith 1000
"$WINE" "$UIDRIVER" wait 処理完了
shoot 処理完了 "$OUT/message-locked.png"
"$WINE" "$UIDRIVER" messagebox >/dev/null
wait

"$WINE" "$KOVALITH" >/dev/null 2>&1 &
"$WINE" "$UIDRIVER" wait Kovalith 15000
shoot Kovalith "$OUT/main-locked.png"
"$WINE" "$UIDRIVER" command Kovalith 1
wait
"$WINESERVER" -k
rm -rf "$(dirname "$WINEPREFIX")"
echo "pictures in $OUT"
