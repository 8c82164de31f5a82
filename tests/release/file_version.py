#!/usr/bin/env python3
"""Prints a Windows program's file version (a.b.c.d) from its VS_FIXEDFILEINFO, read as bytes."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
at = data.find(b"\xbd\x04\xef\xfe", data.find("VS_VERSION_INFO".encode("utf-16-le")))
if at < 0:
    sys.exit("file_version: no version record in " + sys.argv[1])
high, low = struct.unpack("<II", data[at + 8:at + 16])
print("%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF))
