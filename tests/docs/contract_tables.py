#!/usr/bin/env python3
"""Checks the docs' exit-status tables against the contract as the program itself prints it (tests/contract_table.cpp): Kovalith's statuses and the runs each belongs to, the kit's, and the summary's."""
import re
import subprocess
import sys

# The runs whose status the fleet's start-up run passes on as its own: the lock, the unlock, the
# unlock for a while (its modes) and the state check. A password check's answer it turns into
# the report's PASSWORD, or its own 22.
KIT_PASSES_ON = ("/S:", "/U:", "/T:", "/I:")

root, program = sys.argv[1], sys.argv[2]
runs, kit, summary = {}, set(), set()
for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
    words = line.split()
    if words[0] == "run":
        runs[words[1]] = {int(w) for w in words[2:]}
    elif words[0] == "kit":
        kit = {int(w) for w in words[1:]}
    elif words[0] == "summary":
        summary = {int(w) for w in words[1:]}
if len(runs) < 7 or not kit or not summary:
    sys.exit("the contract's table is not whole: %r %r %r" % (runs, kit, summary))
answered = set().union(*runs.values())
errors = []


def answering(status):
    return {run for run, statuses in runs.items() if status in statuses}


def statuses_of(text):
    """'1, 2, 6, 7, 9 to 12' -> {1, 2, 6, 7, 9, 10, 11, 12}"""
    found = set()
    for part in re.split(r",\s*", text.strip()):
        m = re.fullmatch(r"(\d+)(?: to (\d+))?", part)
        if not m:
            return None
        found.update(range(int(m.group(1)), int(m.group(2) or m.group(1)) + 1))
    return found


def read(path):
    return open(root + "/" + path, encoding="utf-8").read()


def markdown_tables(path):
    """The rows of each '| Status | Meaning |' table of a page, as (line number, first cell, second cell)."""
    tables, rows = [], None
    for number, line in enumerate(read(path).splitlines(), 1):
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.strip().startswith("|") else None
        if cells and cells[:2] == ["Status", "Meaning"]:
            rows = []
            tables.append(rows)
        elif cells is None:
            rows = None
        elif rows is not None and not set(cells[0]) <= set("-"):
            rows.append((number, cells[0], "|".join(cells[1:])))
    return tables


def check_program_table(where, rows, named_runs):
    """Kovalith's own statuses: every status some run may answer has its row, and no other; the runs a
    row names are among those that may answer it (all of them, where it says so)."""
    listed = {}
    for number, first, text in rows:
        status = statuses_of(first)
        if status is None or len(status) != 1:
            errors.append("%s:%d: not one status: %r" % (where, number, first))
            continue
        (status,) = status
        listed[status] = number
        if status not in answered:
            errors.append("%s:%d: status %d: no run of Kovalith answers it" % (where, number, status))
            continue
        named, only = named_runs(text)
        if not named <= answering(status):
            errors.append("%s:%d: status %d is not an answer of %s (those that give it: %s)"
                          % (where, number, status, ", ".join(sorted(named - answering(status))),
                             ", ".join(sorted(answering(status)))))
        if only and named != answering(status):
            errors.append("%s:%d: status %d: said to be only %s's; given by %s"
                          % (where, number, status, ", ".join(sorted(named)), ", ".join(sorted(answering(status)))))
    for status in sorted(answered - set(listed)):
        errors.append("%s: status %d (of %s) has no row" % (where, status, ", ".join(sorted(answering(status)))))


def check_kit_table(where, rows, others):
    """The start-up run's statuses: each of its own, and each it passes on, has its row; nothing else.
    others: whether the table ends with a row for 'any other of Kovalith's'."""
    passed_on = set().union(*(runs[run] for run in KIT_PASSES_ON)) - {0}
    listed = set()
    for number, first, text in rows:
        statuses = statuses_of(first)
        if statuses is None:
            errors.append("%s:%d: not a list of statuses: %r" % (where, number, first))
            continue
        listed |= statuses
        for status in sorted(statuses - kit - passed_on - {0}):
            errors.append("%s:%d: status %d: neither the kit's own nor one it passes on" % (where, number, status))
    for status in sorted(kit - listed):
        errors.append("%s: the kit's status %d has no row" % (where, status))
    if not others:
        for status in sorted(passed_on - listed):
            errors.append("%s: status %d, which the kit passes on (from %s), has no row"
                          % (where, status, ", ".join(r for r in KIT_PASSES_ON if status in runs[r])))


def english_runs(text):
    # "`/C:` only: ...", "`/I:`, `/E:`: ...", "`/I:`: locked; `/E:`: ..." name their runs; "`/I:` prints" does not.
    named = set(re.findall(r"`(/[A-Z]:)`(?=:| only|, `/)", text))
    return named, re.search(r"` only\b", text) is not None


def japanese_runs(text):
    # "/I:、/E: ロックしていません": the runs that open the row.
    m = re.match(r"((?:/[A-Z]:)(?:、/[A-Z]:)*)\s", text)
    return (set(m.group(1).split("、")) if m else set()), False


def japanese_rows(lines, start, indent):
    rows = []
    for number in range(start, len(lines)):
        line = lines[number]
        m = re.match(r"^ {%d}(\d+|その他)\s+(.*)$" % indent, line)
        if m:
            rows.append((number + 1, m.group(1), m.group(2)))
        elif not line.startswith(" " * (indent + 2)):
            break
    return rows


guide = markdown_tables("docs/guide.md")
if len(guide) != 1:
    errors.append("docs/guide.md: %d exit-status tables, not one" % len(guide))
else:
    check_program_table("docs/guide.md", guide[0], english_runs)
rollout = markdown_tables("docs/fleet-rollout.md")
if len(rollout) != 1:
    errors.append("docs/fleet-rollout.md: %d tables of the kit's statuses, not one" % len(rollout))
else:
    check_kit_table("docs/fleet-rollout.md", rollout[0], others=False)

# The summary's statuses, in one sentence of the summary's page: "Exit status: 0 all locked; 1 some
# not locked, ...; 7 the `/EXPECT:` list ...". Each status is said once, and none else.
sentence = re.search(r"Exit status: (0 .*?)A relative folder", read("docs/fleet-summary.md"), re.S)
if not sentence:
    errors.append("docs/fleet-summary.md: the summary's exit statuses not found")
else:
    said = [int(n) for n in re.findall(r"(?:^|; )(\d+) ", " ".join(sentence.group(1).split()))]
    for status in sorted(set(said) - summary):
        errors.append("docs/fleet-summary.md: summary status %d is none of the summary's" % status)
    for status in sorted(summary - set(said)):
        errors.append("docs/fleet-summary.md: the summary's status %d is not said" % status)
    for status in sorted({n for n in said if said.count(n) > 1}):
        errors.append("docs/fleet-summary.md: summary status %d said twice" % status)

ja = read("docs/ja/README-ja.txt").splitlines()
heads = [n for n, line in enumerate(ja) if line.startswith("終了コード（")]
kit_heads = [n for n, line in enumerate(ja) if line.strip() == "終了コードは次のとおりです。"]
if len(heads) != 1 or len(kit_heads) != 1:
    errors.append("docs/ja/README-ja.txt: the two status tables not found (%d, %d)" % (len(heads), len(kit_heads)))
else:
    check_program_table("docs/ja/README-ja.txt", japanese_rows(ja, heads[0] + 1, 2), japanese_runs)
    kit_rows = japanese_rows(ja, kit_heads[0] + 1, 7)
    numbered = [row for row in kit_rows if row[1] != "その他"]
    check_kit_table("docs/ja/README-ja.txt", numbered, others=len(numbered) < len(kit_rows))

for error in errors:
    print(error)
sys.exit(1 if errors else 0)
