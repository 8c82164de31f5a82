#!/usr/bin/env bash
# Runs a Windows program under wine64 in the project's Japanese prefix (WINEPREFIX), under Xvfb when there is no display.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
wine_prefix_ready
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$WINE" "$@"
fi
exec "$WINE" "$@"
