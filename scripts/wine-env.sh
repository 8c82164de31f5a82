# Sourced: the environment every Wine process of the project runs in, and a ready prefix.
# Code page 932 needs LANG and LC_ALL = ja_JP.UTF-8 for every Wine process, the server included.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# Creates the prefix once: Windows XP (x64), no window manager wait, a Japanese proportional font.
wine_prefix_ready() {
  : "${WINEPREFIX:?set WINEPREFIX to the prefix to use}"
  export WINEPREFIX
  [ -f "$WINEPREFIX/.kovalith-ready" ] && return 0
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /d winxp64 /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ ゴシック' /d IPAGothic /f >/dev/null 2>&1
  "$WINESERVER" -w
  touch "$WINEPREFIX/.kovalith-ready"
}
