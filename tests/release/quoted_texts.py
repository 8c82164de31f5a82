#!/usr/bin/env python3
"""Prints each text quoted in 「」 in a read-me (UTF-8 on standard input) that is not part of one of the program's own texts."""
import glob
import re
import sys

root = sys.argv[1]
texts = []
for path in glob.glob(root + "/control/*.cpp") + glob.glob(root + "/fleet/*.cpp") + [root + "/res/strings.inc", root + "/res/kovalith.rc"]:
    source = open(path, encoding="utf-8").read()
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', source):
        texts.append(literal.replace("\\r", "\r").replace("\\n", "\n").replace('\\"', '"'))
quotes = re.findall(r"「([^」]*)」", sys.stdin.read())
if not quotes:
    print("no quoted text")
for quote in quotes:
    if not any(quote in text for text in texts):
        print(quote)
