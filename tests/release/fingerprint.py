#!/usr/bin/env python3
"""The fingerprint of what a release's users and files meet: its texts, messages and events, its command lines and statuses, its report form, its stored values and its launchers; of the working tree, or of a commit with --commit."""
import hashlib
import re
import subprocess
import sys

# What an administrator, a script or a file of an earlier release meets, file by file. A file a
# release did not have counts as absent.
SURFACE = [
    "res/strings.inc",        # the dialogs' and message boxes' texts
    "res/kovalith.rc",        # the dialogs
    "res/kovalith.mc",        # the events' texts
    "res/fleet.rc",           # the kit's version record
    "contract/kovalith.h",    # the command line: runs, statuses, what an answer means
    "control/command_line.cpp",  # the command line's runs: which argument runs what, the usage shown for the rest
    "control/audit.cpp",      # the events' insertion strings
    "control/lock_dlg.cpp",   # the lock's and the unlock's rules and statuses
    "fleet/summary_words.cpp",   # every word of the kit and the summary, the columns and groups
    "fleet/arguments.cpp", "fleet/dispatch.cpp",  # the kit's command line and its first words
    "fleet/start_plan.cpp", "fleet/startup_run.cpp",  # the start-up run: its steps, statuses and lines
    "fleet/summary.cpp", "fleet/summary_run.cpp", "fleet/expected.cpp",  # the summary's groups, statuses, list
    "fleet/history.cpp", "fleet/page.cpp",  # the history's form, the page
    "fleet/report.h", "fleet/report.cpp",  # the report form
    "store/lock_registry.h", "store/lock_registry.cpp",  # the stored password and records
    "examples/lock-usb.bat", "examples/usb-report.bat",  # the launchers
]
# Files that took a part of that over after 1.0.0.8, when the code was split one job a file. No
# release before had them, so each counts only where it is: the fingerprints recorded stay true.
SURFACE_SPLIT = [
    "contract/kovalith.cpp",  # the console's texts: the runs' table, the usage's text, the lines of /I: and /E:
    "store/lock_key.cpp", "store/lock_places.h", "store/lock_places.cpp",  # the lock's key and where earlier versions kept it
    "store/stored_password.cpp", "store/first_version.cpp",  # Pass as written and as read
    "store/change_records.cpp", "store/registry_values.h",  # the records and the end; the values' bytes
    "contract/fleet.h", "contract/fleet.cpp",  # the kit's and the summary's statuses, what the kit takes
    "fleet/calendar.cpp", "fleet/computer_name.cpp",  # the reports' times and names
    "fleet/password_file.cpp",  # the password files the start-up run reads
    "res/message_boxes.inc",  # the main dialog's message boxes
]


def read(root, commit, path):
    if commit is None:
        try:
            return open(root + "/" + path, "rb").read()
        except FileNotFoundError:
            return None
    shown = subprocess.run(["git", "-C", root, "show", commit + ":" + path], capture_output=True)
    return shown.stdout if shown.returncode == 0 else None


def normalized(path, data):
    """The file as its meaning stands: a comment (// in C++ and resource scripts, rem in a batch
    file; a ; line of a batch file runs, and stays), a blank line, the indentation and the line
    ends change nothing a user meets."""
    comment = ("rem ", "@rem ") if path.endswith(".bat") else ("//",)
    lines = []
    for line in data.decode("utf-8", "replace").splitlines():
        line = line.strip()
        if line.lower().startswith(comment) or not line:
            continue
        lines.append(line)
    return "\n".join(lines).encode("utf-8")


def fingerprint(root, commit=None):
    digest = hashlib.sha256()
    for path in SURFACE:
        data = read(root, commit, path)
        digest.update(path.encode() + b"\0")
        digest.update(b"absent" if data is None else hashlib.sha256(normalized(path, data)).digest())
    for path in SURFACE_SPLIT:
        data = read(root, commit, path)
        if data is not None:
            digest.update(path.encode() + b"\0")
            digest.update(hashlib.sha256(normalized(path, data)).digest())
    return digest.hexdigest()[:16]


if __name__ == "__main__":
    args = sys.argv[1:]
    commit = None
    if len(args) == 3 and args[1] == "--commit":
        commit = args[2]
    elif len(args) != 1:
        sys.exit("usage: fingerprint.py ROOT [--commit COMMIT]")
    print(fingerprint(args[0], commit))
