#!/usr/bin/env python3
"""Prints each relative link of the Markdown pages under a folder (README.md, CHANGES.md, docs/) whose file or heading is not there, as 'page: target'; ends with 1 where one is."""
import glob
import os
import re
import sys

root = sys.argv[1]


def anchors(path):
    """The anchors of a page's headings, as GitHub makes them (lower case, no punctuation, a hyphen
    for a blank; a repeated one numbered)."""
    made, seen = set(), {}
    in_fence = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            in_fence = not in_fence
        m = None if in_fence else re.match(r"^#{1,6} +(.*?) *#*$", line.rstrip("\n"))
        if m:
            slug = re.sub(r"[^\w\- ]", "", m.group(1).lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            made.add(slug if count == 0 else "%s-%d" % (slug, count))
    return made


pages = [p for p in [root + "/README.md", root + "/CHANGES.md"] if os.path.exists(p)]
pages += sorted(glob.glob(root + "/docs/**/*.md", recursive=True))
if not pages:
    sys.exit("no page under " + root)
broken = []
for page in pages:
    text = open(page, encoding="utf-8").read()
    # Code spans and indented code hold no links.
    text = re.sub(r"`[^`\n]*`", "", text)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.isfile(file) or (anchor and (not file.endswith(".md") or anchor not in anchors(file))):
            broken.append("%s: %s" % (os.path.relpath(page, root), target))
for line in broken:
    print(line)
sys.exit(1 if broken else 0)
