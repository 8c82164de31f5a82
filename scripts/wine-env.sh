# Sourced: the Wine environment of every script of the project, the names they share, and its prefixes.
# Code page 932 needs LANG and LC_ALL = ja_JP.UTF-8 for every Wine process, the server included.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

KOVALITH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What the program keeps, and where.
USBSTOR='HKLM\SYSTEM\CurrentControlSet\Services\USBSTOR'
USBSTOR_PATH='SYSTEM\CurrentControlSet\Services\USBSTOR'
# Where the prefixes' USBSTOR service runs from: the tests' stand-in for the driver.
USBSTOR_STANDIN='C:\usbstor_standin.exe'
USERKEY='HKCU\SOFTWARE\Tolvane\Kovalith'
USERKEY_PATH='SOFTWARE\Tolvane\Kovalith'

# Its windows: captions, control ids and system commands (res/resource.h).
MAIN_CAPTION=Kovalith
SETTINGS_CAPTION=動作設定
ABOUT_CAPTION=ﾊﾞｰｼﾞｮﾝ情報
IDOK=1 IDCANCEL=2 IDC_LOCK=1000 IDC_UNLOCK=1001 IDC_PASSWORD=1002 IDC_STATUS=1003 IDC_KEEP_RUNNING=1005
SC_CLOSE=61536 IDM_ABOUTBOX=16 IDM_SETTINGS=32

# wine_use x86|x64: the loader, the build's programs and the prefix kind for one build. Each
# loader is named: with both installed, "wine" may pick the 32-bit one for a 64-bit program.
wine_use() {
  KOVALITH_ARCH=$1
  case $1 in
    x64) WINE=/usr/lib/wine/wine64 WINEARCH=win64 WINE_DEFAULT_VERSION=winxp64 ;;
    x86) WINE=/usr/lib/wine/wine WINEARCH=win32 WINE_DEFAULT_VERSION=winxp ;;
    *) echo "wine_use: x86 or x64, not [$1]" >&2; return 2 ;;
  esac
  WINESERVER=/usr/lib/wine/wineserver
  export WINEARCH
  local build=${KOVALITH_BUILD:-$KOVALITH_ROOT/build/windows-$1}
  KOVALITH=$build/Kovalith.exe
  UIDRIVER=$build/tests-posix/tests/uidriver.exe
}

# wine_path PROGRAM: Windows' own programs the tests use (reg, cmd, sc) by their path; any other
# name as it is. Wine starts a bare name through start.exe, a process more, and one that loads
# the shell: reg query takes three times as long.
wine_path() {
  case $1 in
    reg | cmd | sc) printf 'C:\\windows\\system32\\%s.exe' "$1" ;;
    *) printf '%s' "$1" ;;
  esac
}

set_windows_version() { "$WINE" "$(wine_path reg)" add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1; }

# Creates the prefix WINEPREFIX once: the build's Windows, no window manager wait, Japanese faces
# whose metrics are close to MS PGothic's (Ume fonts) so the labels fit as on Windows, and
# Marlett, which draws the caption buttons.
wine_prefix_ready() {
  : "${WINEPREFIX:?set WINEPREFIX to the prefix to use}" "${WINE:?call wine_use first}"
  export WINEPREFIX
  [ -f "$WINEPREFIX/.kovalith-ready-4" ] && return 0
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  set_windows_version "$WINE_DEFAULT_VERSION"
  "$WINE" "$(wine_path reg)" add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  local face
  for face in 'ＭＳ Ｐゴシック=Ume P Gothic' 'MS PGothic=Ume P Gothic' 'ＭＳ ゴシック=Ume Gothic' \
              'MS Gothic=Ume Gothic' 'MS UI Gothic=Ume UI Gothic'; do
    "$WINE" "$(wine_path reg)" add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /d "${face#*=}" /f >/dev/null 2>&1
  done
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # USBSTOR as Windows knows it on every PC that has the key: a service, stopped while no USB
  # storage device is plugged in. The tests that plug one in put their stand-in at its path.
  "$WINE" "$(wine_path sc)" create USBSTOR binpath= "$USBSTOR_STANDIN" type= own start= demand >/dev/null 2>&1
  "$WINE" "$(wine_path reg)" add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' \
    /d marlett.ttf /f >/dev/null 2>&1
  "$WINESERVER" -w
  touch "$WINEPREFIX/.kovalith-ready-4"
}

# The prefix's own USBSTOR key, unlocked, when it has none: nothing outside the prefix is touched.
usbstor_ready() {
  "$WINE" "$(wine_path reg)" query "$USBSTOR" /v start >/dev/null 2>&1 ||
    "$WINE" "$(wine_path reg)" add "$USBSTOR" /v start /t REG_DWORD /d 3 /f >/dev/null 2>&1
}

# x_start: a display of this process's own (Xvfb picks a free number and says which), ended at exit.
x_start() {
  local file i
  file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for ((i = 0; i < 200; i++)); do
    if grep -q '^[0-9]' "$file" 2>/dev/null; then
      export DISPLAY=:$(head -1 "$file")
      rm -f "$file"
      return 0
    fi
    sleep 0.05
  done
  rm -f "$file"
  echo "x_start: Xvfb did not start" >&2
  return 1
}
x_stop() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; XVFB_PID=; }
