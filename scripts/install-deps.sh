#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine; a no-op when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

pkgs=(cmake g++ make googletest clang libclang-rt-14-dev
      g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools
      wine wine64 fonts-wine xvfb xauth x11-apps imagemagick fonts-ipafont-gothic fonts-horai-umefont
      locales python3 xxd xdotool x11-utils zip unzip
      chromium tidy)
# (chromium and tidy: the summary's page is rendered by a real browser and read by an HTML checker.)

# The 32-bit Wine runs the x86 program, the one most of its users have; it needs a kernel
# that runs 32-bit code. Where this one does not, the x86 program is built but not run.
if scripts/probe-i386.sh; then
  pkgs+=(wine32:i386)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
else
  echo "install-deps: this kernel does not run 32-bit x86 code: no wine32, the x86 runtime tests will be skipped"
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine reads the code page from the locale; ja_JP.UTF-8 must exist for code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
