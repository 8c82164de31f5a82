#!/usr/bin/env bash
# The summary's page in a real browser: headless Chromium renders the page of a hostile report folder, in Japanese and in English, 1024 pixels wide; what it shows, that nothing in it runs, the group rows' colours, nothing past the right edge, where its texts break into lines and its group bar's widths (measured in a copy), and the HTML against tidy.
# Usage: test_page.sh HOSTILE_PAGE_PROGRAM
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Whatever the caller's environment: the browser's profile, locale and display are the test's.
export HOME=$tmp LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
failed=0
browser=$(command -v chromium || command -v chromium-browser) || { echo "test_page: no chromium"; exit 1; }
# An XP desk's screen: 1024 pixels wide.
run_browser() {
  local page=$1; shift
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
    --user-data-dir="$tmp/profile" --hide-scrollbars --force-device-scale-factor=1 --force-color-profile=srgb \
    --window-size=1024,4000 "$@" "file://$tmp/$page" 2>>"$tmp/browser.log"
}
# A copy of the page with the test's measuring script at the end of its body, less the page's
# rule that nothing runs (the page itself stays without a script); the document the browser
# leaves. The script measures as it is read, the page above it laid out: nothing waited for.
measure() {
  python3 - "$tmp/$1" "$here/measure.js" "$tmp/measure-$1" <<'PY' || return 1
import sys
page, script, out = sys.argv[1:]
data = open(page, "rb").read()
rule = b"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
if data.count(rule) != 1 or data.count(b"</body>") != 1:
    sys.exit("test_page: %s is not a page the test knows how to measure" % page)
js = b'<script type="text/javascript">\n' + open(script, "rb").read() + b"</script>\n</body>"
open(out, "wb").write(data.replace(rule, b"").replace(b"</body>", js))
PY
  run_browser "measure-$1" --virtual-time-budget=1000 --dump-dom >"$tmp/measured-$1"
}
for lang in ja en; do
  "$1" "$tmp/usb-$lang.html" $lang 2>"$tmp/summary.txt" || { echo "test_page: the $lang page was not made"; cat "$tmp/summary.txt"; exit 1; }
  run_browser "usb-$lang.html" --dump-dom >"$tmp/dom-$lang.html" || { echo "test_page: chromium --dump-dom failed"; tail "$tmp/browser.log"; exit 1; }
  run_browser "usb-$lang.html" --screenshot="$tmp/shot-$lang.png" >/dev/null || { echo "test_page: chromium --screenshot failed"; tail "$tmp/browser.log"; exit 1; }
  measure "usb-$lang.html" || { echo "test_page: the $lang page was not measured"; tail "$tmp/browser.log"; exit 1; }
  python3 "$here/check_page.py" "$tmp/dom-$lang.html" "$tmp/shot-$lang.png" $lang "$tmp/measured-usb-$lang.html" || failed=1
  # HTML 4.01 as a checker reads it: not a warning.
  # Each in its system's code page: 932 for the Japanese, 1252 for the English.
  encoding=shiftjis; [ $lang = en ] && encoding=win1252
  if ! tidy -q -e --input-encoding $encoding "$tmp/usb-$lang.html" 2>"$tmp/tidy.txt"; then
    echo "test_page: tidy ($lang):"; cat "$tmp/tidy.txt"; failed=1
  fi
  # Nothing beside the page: no link, no source to fetch.
  if grep -qiE '(src|href)=' "$tmp/usb-$lang.html"; then echo "test_page: the $lang page names another file"; failed=1; fi
done
# A fleet of known counts, two groups under 1%: its group bar measured.
"$1" "$tmp/usb-counts.html" counts 2>"$tmp/summary.txt" || { echo "test_page: the counts page was not made"; cat "$tmp/summary.txt"; exit 1; }
measure usb-counts.html || { echo "test_page: the counts page was not measured"; tail "$tmp/browser.log"; exit 1; }
python3 "$here/check_page.py" --counts "$tmp/measured-usb-counts.html" || failed=1
[ -n "${KOVALITH_PAGE_SHOT:-}" ] && cp "$tmp/shot-ja.png" "$KOVALITH_PAGE_SHOT"
[ $failed -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
