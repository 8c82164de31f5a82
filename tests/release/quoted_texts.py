#!/usr/bin/env python3
"""Prints each text quoted in 「」 in a read-me (UTF-8 on standard input) that is not part of one of the program's own texts.

With --composed, a quote may also stand for a text the program puts together: "…" for a part left
out and a decimal number for one it writes in, each other part of the quote being part of a text
of its own ("確認できません（Windows エラー 1060）")."""
import glob
import re
import sys

composed = "--composed" in sys.argv[1:]
root = [a for a in sys.argv[1:] if a != "--composed"][0]
texts = []
for path in glob.glob(root + "/control/*.cpp") + glob.glob(root + "/contract/*.cpp") + glob.glob(root + "/fleet/*.cpp") + [root + "/res/strings.inc", root + "/res/message_boxes.inc", root + "/res/kovalith.rc"]:
    source = open(path, encoding="utf-8").read()
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', source):
        texts.append(literal.replace("\\r", "\r").replace("\\n", "\n").replace('\\"', '"'))
quotes = re.findall(r"「([^」]*)」", sys.stdin.read())
if not quotes:
    print("no quoted text")


def found(part):
    return any(part in text for text in texts)


for quote in quotes:
    parts = re.split(r"…|[0-9]+", quote)
    if not found(quote) and not (composed and len(parts) > 1 and all(found(p) for p in parts if p)):
        print(quote)
