#!/usr/bin/env python3
"""Checks the summary's page as Chromium rendered it at 1024 pixels: its words in the language asked, its rows and groups from the document, the groups' colours and the table's right edge from the screenshot, each group's mark that prints, where each cell's text breaks into lines and the group bar's parts in pixels as measured in the browser.

Usage: check_page.py DOM SHOT ja|en MEASURED_DOM, or check_page.py --counts MEASURED_DOM (the page of a fleet of known counts: its group bar)."""
import html
import html.parser
import json
import re
import subprocess
import sys

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


def finish(what):
    for failure in failures:
        print("check_page: " + failure)
    print("check_page: %s: %d failed" % (what, len(failures)))
    sys.exit(1 if failures else 0)


def measured(dom):
    """What the test's script measured in the browser, from the document it left; None where it did not run."""
    found = re.search(r'<pre id="measured">(.*?)</pre>', open(dom, encoding="utf-8").read(), re.S)
    return json.loads(html.unescape(found.group(1))) if found else None


def inside_words(lines):
    """Where a text's lines break inside a word: anywhere but after a <br>, at a blank, or between a mark's ] and its word."""
    return [a + "|" + b for a, b in zip(lines, lines[1:])
            if not (a.endswith("\n") or a[-1:].isspace() or b[:1].isspace() or a.endswith("]"))]


def check_bar(bar, shares):
    """The group bar as laid out: the page's width, and each part as wide as its share (class, percent) to a pixel."""
    if bar is None:
        failures.append("no group bar measured")
        return
    check("the group bar's width in pixels", round(bar["width"]), 992)
    check("the group bar's parts", [p["cls"] for p in bar["parts"]], [c for c, _ in shares])
    for part, (c, percent) in zip(bar["parts"], shares):
        want = bar["width"] * percent / 100
        if abs(part["width"] - want) > 1:
            failures.append("the group bar's part %s: %.2f pixels wide, want %.2f" % (c, part["width"], want))


if sys.argv[1] == "--counts":
    found = measured(sys.argv[2])
    if found is None:
        failures.append("the test's script left no measures")
    else:
        # 400 PCs: 1 not locked and 3 unknown, each under 1% and drawn at 1%; the other 98% shared
        # by the 37 under another password and the 359 locked, in proportion.
        check_bar(found["bar"], [("notlocked", 1), ("unknown", 1), ("other", 98 * 37 / 396), ("locked", 98 * 359 / 396)])
    finish("counts")

dom_file, shot_file, lang, measured_file = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]


class Cells(html.parser.HTMLParser):
    """The text of every cell of the rows' table, row by row; the title; the first list; the elements seen."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.title, self.tags, self.first, self.style, self.lang = [], "", set(), [], "", None
        self.charset = None
        self._in_rows = self._in_cell = self._in_title = self._in_item = self._in_style = False

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attrs = dict(attrs)
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "content-type":
            self.charset = attrs.get("content")
        if tag == "table":
            self._in_rows = attrs.get("class") == "rows"
        elif tag == "tr" and self._in_rows:
            self.rows.append([])
        elif tag in ("td", "th") and self._in_rows:
            self._in_cell = True
            self.rows[-1].append("")
        elif tag == "title":
            self._in_title = True
        elif tag == "li":
            self._in_item = True
            self.first.append([attrs.get("class"), ""])
        elif tag == "style":
            self._in_style = True

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self._in_cell = False
        elif tag == "table":
            self._in_rows = False
        elif tag == "title":
            self._in_title = False
        elif tag == "li":
            self._in_item = False
        elif tag == "style":
            self._in_style = False

    def handle_data(self, data):
        if self._in_cell and self.rows:
            self.rows[-1][-1] += data
        if self._in_title:
            self.title += data
        if self._in_item:
            self.first[-1][1] += data
        if self._in_style:
            self.style += data


cells = Cells()
cells.feed(open(dom_file, encoding="utf-8").read())
SCRIPT = "<script>document.title='owned'</script>"
CLASSES = ["notlocked", "noreport", "stilllocked", "inuse", "unknown", "other", "found", "unlocked", "until", "locked"]
MARKS = ["X", "-", "!", "U", "?", "*", "+", "=", "~", "o"]
if lang == "ja":
    GROUPS = ["ロックされていない", "レポートなし", "/UNLOCK 後もロック中", "ロック中（使用中の装置あり）", "不明", "別のパスワードでロック", "起動時に解除されていた", "/UNLOCK で解除済み", "時間指定で解除中", "ロック中"]
    header = ["PC", "グループ", "状態", "ロック", "確認", "起動時", "パスワード", "経過", "レポート日時 (UTC+09:00)"]
    title = "USB大容量記憶装置 2026/12/13 08:05:09 (UTC+09:00)"
    OLD, NOT, UNREAD, NOREP, UNKNOWN, LOCKED, NOTLOCKED = "古い", "一覧にない", "読めない", "レポートなし", "不明", "ロック中", "解除中"
    SEP = "、"
    REFUSED = "拒否: パラメータを解釈できませんでした"
    STILL = "ロック中のまま: 起動時の /UNLOCK で解除されませんでした"
    FOUND = 'OFFICE\\"tanaka"&<b>co</b> が 2026/12/12 14:03:00 に解除（コマンドライン）'
    LONG = ["ソフト開発" * 10 + ".txt"]
    SJIS = [("ソ表能", 0, "%s が 2026/12/12 14:03:00 に解除（ダイアログ）" % SCRIPT)]
    IN_USE = "USB記憶装置が使用中: 取り外すか再起動するまで使用できます"
    OWN = "この起動時の /UNLOCK で解除"
    UNTIL = "2026/12/13 09:30:00 まで解除（OFFICE\\suzuki が 2026/12/13 07:00:00 に解除）"
else:
    GROUPS = ["not locked", "no report", "still locked after /UNLOCK", "locked with a USB storage device in use", "unknown",
              "under another password",
              "found not locked at the start", "unlocked by /UNLOCK", "unlocked until a set time", "locked"]
    header = ["PC", "Group", "State", "Lock", "Check", "At start", "Password", "Age", "Reported (UTC+09:00)"]
    title = "USB mass storage 2026/12/13 08:05:09 (UTC+09:00)"
    OLD, NOT, UNREAD, NOREP, UNKNOWN, LOCKED, NOTLOCKED = "stale", "not in the list", "unreadable", "no report", "unknown", "locked", "not locked"
    SEP = "; "
    REFUSED = "refused: the parameters were not understood"
    STILL = "still locked: the start's /UNLOCK did not open it"
    FOUND = 'unlocked by OFFICE\\"tanaka"&<b>co</b> 2026/12/12 14:03:00, command line'
    LONG = []
    SJIS = []  # a name only code page 932 holds: none on another system
    IN_USE = "a USB storage device in use: usable until it is removed or the PC restarts"
    OWN = "unlocked by this start's /UNLOCK"
    UNTIL = "unlocked until 2026/12/13 09:30:00 by OFFICE\\suzuki at 2026/12/13 07:00:00"

check("the page's language", cells.lang, lang)
# The bytes are the system's code page, and the page says which: 932 on the Japanese system, 1252 on the English one.
check("the page's code page", cells.charset, "text/html; charset=" + ("Shift_JIS" if lang == "ja" else "windows-1252"))
check("title: the summary's, unchanged by anything on the page", cells.title, title)
check("no script element, no image, no frame", sorted(cells.tags & {"script", "img", "iframe", "object", "b", "i"}), [])
check("the header", cells.rows[0] if cells.rows else None, header)
want = [  # PC, group, state, age, note
    ("PC&<i>1.txt", 0, UNREAD, "-", NOT),
    ("PC'2.txt", 0, UNREAD, "-", NOT),
    ("PC-REFUSED", 0, UNKNOWN, "-", REFUSED + SEP + NOT),
    ("UNREADABLE" * 20 + ".txt", 0, UNREAD, "-", NOT),
] + [(name, 0, UNREAD, "-", NOT) for name in LONG] + [(name, group, NOTLOCKED, "-", note + SEP + NOT) for name, group, note in SJIS] + [
    ("PC-GONE&CO", 1, NOREP, "-", ""),
    ("PC-NOTUNLOCKED", 2, LOCKED, "-", STILL + SEP + NOT),
    ("PC-INUSE", 3, LOCKED, "-", IN_USE + SEP + NOT),
    ("PC-UNKNOWN", 4, UNKNOWN, "-", NOT),
    ("PC-OTHER", 5, LOCKED, "-", NOT),
    ("PC-FOUND", 6, LOCKED, "-", FOUND),
    ("PC-UNLOCKED", 7, NOTLOCKED, "-", OWN + SEP + NOT),
    ("PC-UNTIL", 8, NOTLOCKED, "-", UNTIL + SEP + NOT),
    ("PC-STALE", 9, LOCKED, OLD, NOT),
    ("PC-LOCKED", 9, LOCKED, "-", ""),
]
# The group's cell: its mark and its name, which print where the colours do not.
# Each PC's note on a row of its own under it: an empty cell under the name, the note across the rest.
notes = [nxt[1] if len(nxt) == 2 and nxt[0] == "" else "" for nxt in cells.rows[2:] + [[]]]
check("a note's row under a PC's row alone", [len(r) for r in cells.rows[1:] if len(r) != len(header)],
      [2] * sum(1 for n in notes if n))
got = [(r[0], r[1], r[2], r[7], n) for r, n in zip(cells.rows[1:], notes) if len(r) == len(header)]
check("the rows as the browser shows them", got,
      [(n, "[%s] %s" % (MARKS[g], GROUPS[g]), s, a, note) for n, g, s, a, note in want])
# What to do first, at the top: every group with PCs but the locked, in order, with its count, in words.
counts = [sum(1 for w in want if w[1] == g) for g in range(10)]
# Every group with PCs but the locked and those /UNLOCK opened as asked.
FIRST = [g for g in range(9) if counts[g] and g != 7]
# After the groups, the stale reports by name (what the summary said of its files, the list's lines, before them).
groups_first = [(c, t) for c, t in cells.first if c in CLASSES]
check("what to do first", [(c, t.split(" ", 1)[0]) for c, t in groups_first],
      [(CLASSES[g], "[%s]" % MARKS[g]) for g in FIRST])
stale_first = [t for c, t in cells.first if c == "stale"]
check("what to do first: the stale report by name", [("PC-STALE" in t) for t in stale_first], [True])
check("what to do first: the groups, then the stale", [c for c, _ in cells.first if c in CLASSES + ["stale"]][-1], "stale")
for c, text in groups_first:
    g = CLASSES.index(c)
    check("what to do first: %s names its group and count" % c, (GROUPS[g] in text, str(counts[g]) in text), (True, True))
# Every group is also a border of its own colour: what prints where backgrounds do not.
for c in CLASSES:
    check("a border for " + c, bool(re.search(r"td\.g%s,li\.%s\{border-left:6px solid #[0-9a-f]{6}\}" % (c, c), cells.style)), True)
EDGES = {g: re.search(r"td\.g%s,li\.%s\{border-left:6px solid #([0-9a-f]{6})\}" % (c, c), cells.style) for g, c in enumerate(CLASSES)}

pixels = lambda geometry: subprocess.run(["convert", shot_file, "-crop", geometry, "+repage", "-depth", "8", "txt:-"],
                                         check=True, capture_output=True, text=True).stdout.splitlines()[1:]
colour = lambda line: line.split("#", 1)[1][:6].lower() if "#" in line else ""

# At 1024 pixels, nothing of the page past its right margin (16 pixels): no cell pushed off the screen.
width = int(subprocess.run(["identify", "-format", "%w", shot_file], check=True, capture_output=True, text=True).stdout)
check("the screenshot's width", width, 1024)
past = sorted({colour(line) for line in pixels("12x100000+1010+0")} - {"ffffff"})
check("nothing past the right margin at 1024 pixels", past, [])

# One column of pixels down the page, inside the right padding of the first list's items and the rows' last cells: the
# runs of the groups' colours, in order.
COLOURS = {"e8a09a": 0, "d9d9d9": 1, "e8a0d0": 2, "f0b27a": 3, "f3c67a": 4, "c4b2e0": 5, "f7e48c": 6, "b5d3ea": 7, "a8e0d8": 8, "b7dba5": 9}
runs = []
for y, line in enumerate(pixels("1x100000+1005+0")):
    group = COLOURS.get(colour(line))
    if runs and runs[-1][0] == group:
        runs[-1][1] += 1
    else:
        runs.append([group, 1, y])
# Runs of a group's colour at least a few pixels high; any other colour (text, borders) separates them.
runs = [(group, y + height // 2) for group, height, y in runs if group is not None and height >= 4]
check("the first list, then one band a row, in its group's colour", [group for group, _ in runs],
      FIRST + [w[1] for w in want])

# Each row's group cell as drawn: a border of its group's edge colour, 6 pixels wide, across the middle of its band.
def widest_run(line_pixels, want_colour):
    best = run = 0
    for line in line_pixels:
        run = run + 1 if colour(line) == want_colour else 0
        best = max(best, run)
    return best
row_bands = runs[len(FIRST):]
check("a band for every row", len(row_bands), len(want))
for (group, y), w in zip(row_bands, want):
    edge = EDGES[group].group(1) if EDGES[group] else None
    check("the group cell's edge of %s, in pixels" % w[0], widest_run(pixels("1024x1+0+%d" % y), edge), 6)

# Where the browser broke each text into lines at 1024 pixels: a group's name, a legend's entry, a
# status word, a header or a time never inside a word. A name longer than a computer's breaks
# anywhere, in its own narrow column; a note wraps as a sentence does.
found = measured(measured_file)
if found is None:
    failures.append("the test's script left no measures")
    found = {"cells": [], "bar": None}
long_names = ["UNREADABLE" * 20 + ".txt"] + LONG
of_kind = lambda kind: [c for c in found["cells"] if c["kind"] == kind]
for cell in of_kind("header") + of_kind("row"):
    text = "".join(cell["lines"])
    if cell["column"] == 0 and text in long_names:
        check("%s: broken in its own column" % text, len(cell["lines"]) > 1, True)
        continue
    check("%s: lines broken inside a word" % text, inside_words(cell["lines"]), [])
# A note breaks as a sentence does: at a blank, after 、 or 。, never inside a word (a run of ASCII
# alone, an account, may break where it must: none here is that long).
for cell in of_kind("note"):
    breaks = [b for b in inside_words(cell["lines"]) if not b.split("|")[0].endswith(("、", "。"))]
    check("the note %s: lines broken inside a word" % "".join(cell["lines"]), breaks, [])
check("the notes measured", len(of_kind("note")), sum(1 for n in notes if n))
# So does each item of what to do first.
for cell in of_kind("first"):
    breaks = [b for b in inside_words(cell["lines"]) if not b.split("|")[0].endswith(("、", "。"))]
    check("what to do first, %s: lines broken inside a word" % "".join(cell["lines"]), breaks, [])
check("what to do first measured", len(of_kind("first")), len(cells.first))
# The counts under the legend break between groups (after 、 or a blank) and at blanks after them,
# never between a mark and its group's name, nor inside a word.
for cell in of_kind("counts"):
    check("the counts measured", "[X] " + GROUPS[0] in "".join(cell["lines"]), True)
    check("the counts: broken between a mark and its name, or inside a word",
          [a + "|" + b for a, b in zip(cell["lines"], cell["lines"][1:])
           if a.rstrip().endswith("]") or not (a[-1:].isspace() or b[:1].isspace() or a.endswith(("、", "。")))], [])
check("the counts measured once", len(of_kind("counts")), 1)
rows_measured = [c for c in of_kind("row") if c["column"] == 1]
check("the group cells measured", ["".join(c["lines"]) for c in rows_measured],
      ["[%s] %s" % (MARKS[g], GROUPS[g]) for _, g, _, _, _ in want])
# The groups' legend, then the history's: its first colour the four groups to do, its last the
# locked with those /UNLOCK opened as asked.
legend = [" / ".join(GROUPS[0:4] + [GROUPS[8]]), GROUPS[4], GROUPS[5], GROUPS[6], GROUPS[9] + " / " + GROUPS[7]]
check("the legends' entries measured", ["".join(c["lines"]) for c in of_kind("legend")], GROUPS + legend)
for cell in of_kind("legend"):
    check("the legend's %s: lines broken inside a word" % "".join(cell["lines"]), inside_words(cell["lines"]), [])
# Under each bar its day, and its time where another bar drawn is of the same day: the history's
# last 28 summaries of November, then two of the summary's day.
# In time order whatever the file's: the last 30 are 11/04 twice (told apart to the second), 11/05 to
# 11/30, and two of the summary's day; a label on every second bar, the newest's among them.
labels = ["", "11/04\n07:00:00"] + sum([["", "11/%02d" % d] for d in range(6, 31, 2)], []) + ["", "12/13\n08:05"]
check("the history's labels", ["".join(c["lines"]) for c in of_kind("label")], labels)
for cell in of_kind("label"):
    check("the label %r: lines broken inside a word" % "".join(cell["lines"]), inside_words(cell["lines"]), [])
# No two labels touch: at least 4 pixels between one's text and the next's.
shown = [c for c in of_kind("label") if "".join(c["lines"])]
check("labels that touch", [("".join(a["lines"]), "".join(b["lines"])) for a, b in zip(shown, shown[1:])
                            if b["left"] - a["right"] < 4], [])
# The group bar: each part as wide as its group's share of the PCs (none here under 1%).
check_bar(found["bar"], [(CLASSES[g], counts[g] * 100 / len(want)) for g in range(10) if counts[g]])
finish(lang)
