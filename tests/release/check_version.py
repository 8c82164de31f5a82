#!/usr/bin/env python3
"""Checks that a release is a version: the working tree's fingerprint equals its version's recorded one where that version was released, and a version not yet released is higher than every released one; each recorded line true to its commit where the history holds it."""
import re
import subprocess
import sys

from fingerprint import fingerprint

root = sys.argv[1]
failures = []


def numbers(version):
    return tuple(int(part) for part in version.split("."))


cmake = open(root + "/CMakeLists.txt", encoding="utf-8").read()
match = re.search(r"^project\(Kovalith VERSION ([0-9.]+) ", cmake, re.M)
if not match:
    sys.exit("check_version: no version in CMakeLists.txt's project()")
version = match.group(1)
released = {}
for line in open(root + "/tests/release/fingerprints.txt", encoding="utf-8"):
    if line.startswith("#") or not line.strip():
        continue
    name, commit, recorded = line.split()
    released[name] = recorded
    # A shallow clone may not hold the commit: then only the working tree is checked.
    known = subprocess.run(["git", "-C", root, "cat-file", "-e", commit + "^{commit}"], capture_output=True).returncode == 0
    if known and fingerprint(root, commit) != recorded:
        failures.append("%s: the line's fingerprint %s is not its commit %s's (%s)" % (name, recorded, commit[:7], fingerprint(root, commit)))

now = fingerprint(root)
if version in released:
    if released[version] != now:
        failures.append("version %s was released with fingerprint %s; the tree's is %s: what its users meet changed, "
                        "so the version must be raised (CMakeLists.txt's project())" % (version, released[version], now))
elif released and numbers(version) <= max(numbers(v) for v in released):
    failures.append("version %s is not higher than the last released, %s" % (version, max(released, key=numbers)))

for failure in failures:
    print("check_version: " + failure)
print("version %s, fingerprint %s: %s" % (version, now, "released" if version in released else "not yet released"))
sys.exit(1 if failures else 0)
