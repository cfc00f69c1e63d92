#!/usr/bin/env python3
"""Prints the local path a Windows shortcut (.lnk) points to: the local base
path of its link information (in the ANSI code page: plain ASCII here)."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO = 0x1, 0x2

with open(sys.argv[1], "rb") as file:
    data = file.read()
if struct.unpack_from("<I", data, 0)[0] != 0x4C:
    sys.exit(f"{sys.argv[1]}: not a shortcut")
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & HAS_ID_LIST:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if not flags & HAS_LINK_INFO:
    sys.exit(f"{sys.argv[1]}: no link information")
info_flags, _, base_offset = struct.unpack_from("<8xIII", data, at)
if not info_flags & 0x1:
    sys.exit(f"{sys.argv[1]}: no local path")
end = data.index(b"\0", at + base_offset)
print(data[at + base_offset:end].decode("latin-1"))
