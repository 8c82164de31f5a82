#!/usr/bin/env python3
"""Checks the summary's page as Chromium rendered it: its rows and groups from the document, the group rows' colours from the screenshot."""
import html.parser
import subprocess
import sys

dom_file, shot_file = sys.argv[1], sys.argv[2]
failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


class Cells(html.parser.HTMLParser):
    """The text of every cell of the rows' table, row by row; the title; the elements seen."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.title, self.tags = [], "", set()
        self._in_rows = self._in_cell = self._in_title = False

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attrs = dict(attrs)
        if tag == "table":
            self._in_rows = attrs.get("class") == "rows"
        elif tag == "tr" and self._in_rows:
            self.rows.append([])
        elif tag in ("td", "th") and self._in_rows:
            self._in_cell = True
            self.rows[-1].append("")
        elif tag == "title":
            self._in_title = True

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self._in_cell = False
        elif tag == "table":
            self._in_rows = False
        elif tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_cell and self.rows:
            self.rows[-1][-1] += data
        if self._in_title:
            self.title += data


cells = Cells()
cells.feed(open(dom_file, encoding="utf-8").read())
check("title: the summary's, unchanged by anything on the page", cells.title, "USB mass storage 2026/12/13 08:05:09")
check("no script element, no image, no frame", sorted(cells.tags & {"script", "img", "iframe", "object", "b", "i"}), [])
header = ["PC", "Group", "State", "Lock", "Check", "At start", "Password", "Age", "Reported", "Note"]
check("the header", cells.rows[0] if cells.rows else None, header)
SCRIPT = "<script>document.title='owned'</script>"
want = [  # PC, group, state, age, note
    ("PC-GONE&CO", "not locked", "no report", "-", ""),
    ("PC&<i>1.txt", "not locked", "unreadable", "-", "not in the list"),
    ("PC'2.txt", "not locked", "unreadable", "-", "not in the list"),
    ("PC-REFUSED", "not locked", "unknown", "-", "refused: the parameters were not understood; not in the list"),
    ("ソ表能", "not locked", "not locked", "-", "unlocked by %s 2026/12/12 14:03, dialog; not in the list" % SCRIPT),
    ("PC-NOTUNLOCKED", "still locked after /UNLOCK", "locked", "-", "still locked: the start's /UNLOCK did not open it; not in the list"),
    ("PC-INUSE", "locked, a USB storage device in use", "locked, in use", "-",
     "a USB storage device in use: usable until it is removed or the PC restarts; not in the list"),
    ("PC-UNKNOWN", "unknown", "unknown", "-", "not in the list"),
    ("PC-OTHER", "under another password", "locked", "-", "not in the list"),
    ("PC-FOUND", "found not locked at the start", "locked", "-",
     'unlocked by OFFICE\\"tanaka"&<b>co</b> 2026/12/12 14:03, command line'),
    ("PC-STALE", "locked", "locked", "stale", "not in the list"),
    ("PC-LOCKED", "locked", "locked", "-", ""),
]
got = [(r[0], r[1], r[2], r[7], r[9]) for r in cells.rows[1:] if len(r) == len(header)]
check("the rows as the browser shows them", got, want)

# The screenshot, one column of pixels down the page's left edge (inside the first cell of every
# table): the runs of the groups' colours, in order.
COLOURS = {"e8a09a": "not locked", "e8a0d0": "still locked after /UNLOCK", "f0b27a": "locked, a USB storage device in use",
           "f3c67a": "unknown", "c4b2e0": "under another password",
           "f7e48c": "found not locked at the start", "b7dba5": "locked"}
pixels = subprocess.run(["convert", shot_file, "-crop", "1x100000+21+0", "+repage", "-depth", "8", "txt:-"],
                        check=True, capture_output=True, text=True).stdout.splitlines()[1:]
runs = []
for line in pixels:
    colour = line.split("#", 1)[1][:6].lower() if "#" in line else ""
    group = COLOURS.get(colour)
    if runs and runs[-1][0] == group:
        runs[-1][1] += 1
    else:
        runs.append([group, 1])
# Runs of a group's colour at least a few pixels high; any other colour (text, borders) separates them.
runs = [group for group, height in runs if group and height >= 4]
groups = [w[1] for w in want]
check("the bar, then the legend, then one band a row in its group's colour", runs[:8 + len(groups)],
      [groups[0]] + ["not locked", "still locked after /UNLOCK", "locked, a USB storage device in use", "unknown", "under another password", "found not locked at the start", "locked"] + groups)

for failure in failures:
    print("check_page: " + failure)
print("check_page: %d failed" % len(failures))
sys.exit(1 if failures else 0)
