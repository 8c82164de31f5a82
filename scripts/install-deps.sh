#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine; a no-op when all is there.
set -euo pipefail

pkgs=(cmake g++ make googletest clang libclang-rt-14-dev
      g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools
      wine64 fonts-wine xvfb xauth x11-apps imagemagick fonts-ipafont-gothic fonts-horai-umefont locales python3 xxd xdotool)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # wine64 only: 32-bit code cannot run here, so no i386 architecture and no wine32.
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine reads the code page from the locale; ja_JP.UTF-8 must exist for code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
