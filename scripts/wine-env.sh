# Sourced: the environment every Wine process of the project runs in, and a ready prefix.
# Code page 932 needs LANG and LC_ALL = ja_JP.UTF-8 for every Wine process, the server included.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# Creates the prefix once: Windows XP (x64), no window manager wait, and Japanese faces whose
# metrics are close to MS PGothic's (Ume fonts), so the dialogs' labels fit as on Windows.
wine_prefix_ready() {
  : "${WINEPREFIX:?set WINEPREFIX to the prefix to use}"
  export WINEPREFIX
  [ -f "$WINEPREFIX/.kovalith-ready-2" ] && return 0
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /d winxp64 /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  local face
  for face in 'ＭＳ Ｐゴシック=Ume P Gothic' 'MS PGothic=Ume P Gothic' 'ＭＳ ゴシック=Ume Gothic' \
              'MS Gothic=Ume Gothic' 'MS UI Gothic=Ume UI Gothic'; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /d "${face#*=}" /f >/dev/null 2>&1
  done
  "$WINESERVER" -w
  touch "$WINEPREFIX/.kovalith-ready-2"
}

# shoot CAPTION FILE: saves a picture of the dialog with this caption (needs DISPLAY and UIDRIVER).
shoot() {
  local rect
  rect=$("$WINE" "$UIDRIVER" rect "$1" 2>/dev/null | tr -d '\r') || return 1
  set -- "$1" "$2" $rect
  # The dialog is there; wait until it has painted, then take it from the screen.
  "$WINE" "$UIDRIVER" text "$1" 1 >/dev/null 2>&1
  import -window root -crop "${5}x${6}+${3}+${4}" +repage "$2"
}
