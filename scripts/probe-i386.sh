#!/usr/bin/env bash
# Exits 0 when this kernel runs 32-bit x86 (i386) programs: runs a tiny static i386 program that only exits 0.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# An ELF header, one loadable segment, and: xor ebx,ebx; xor eax,eax; inc eax; int 0x80 (exit 0).
python3 - "$dir/probe" <<'PY'
import struct, sys
base, code = 0x08048000, bytes([0x31, 0xDB, 0x31, 0xC0, 0x40, 0xCD, 0x80])
size = 52 + 32 + len(code)
header = b"\x7fELF\x01\x01\x01" + bytes(9) + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, base + 84, 52, 0, 0, 52, 32, 1, 0, 0, 0)
segment = struct.pack("<IIIIIIII", 1, 0, base, base, size, size, 5, 0x1000)
open(sys.argv[1], "wb").write(header + segment + code)
PY
chmod +x "$dir/probe"
"$dir/probe" 2>/dev/null
