#!/usr/bin/env bash
# The summary's page in a real browser: headless Chromium renders the page of a hostile report folder; what it shows, that nothing in it runs, the group rows' colours, and the HTML against tidy.
# Usage: test_page.sh HOSTILE_PAGE_PROGRAM
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Whatever the caller's environment: the browser's profile, locale and display are the test's.
export HOME=$tmp LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
failed=0
"$1" "$tmp/usb.html" 2>"$tmp/summary.txt" || { echo "test_page: the page was not made"; cat "$tmp/summary.txt"; exit 1; }

browser=$(command -v chromium || command -v chromium-browser) || { echo "test_page: no chromium"; exit 1; }
run_browser() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
    --user-data-dir="$tmp/profile" --hide-scrollbars --force-device-scale-factor=1 --force-color-profile=srgb \
    --window-size=1400,1600 "$@" "file://$tmp/usb.html" 2>>"$tmp/browser.log"
}
run_browser --dump-dom >"$tmp/dom.html" || { echo "test_page: chromium --dump-dom failed"; tail "$tmp/browser.log"; exit 1; }
run_browser --screenshot="$tmp/shot.png" >/dev/null || { echo "test_page: chromium --screenshot failed"; tail "$tmp/browser.log"; exit 1; }
python3 "$here/check_page.py" "$tmp/dom.html" "$tmp/shot.png" || failed=1

# HTML 4.01 as a checker reads it: not a warning.
if ! tidy -q -e --input-encoding shiftjis "$tmp/usb.html" 2>"$tmp/tidy.txt"; then
  echo "test_page: tidy:"; cat "$tmp/tidy.txt"; failed=1
fi
# Nothing beside the page: no link, no source to fetch.
if grep -qiE '(src|href)=' "$tmp/usb.html"; then echo "test_page: the page names another file"; failed=1; fi
[ -n "${KOVALITH_PAGE_SHOT:-}" ] && cp "$tmp/shot.png" "$KOVALITH_PAGE_SHOT"
[ $failed -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
