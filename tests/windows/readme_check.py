#!/usr/bin/env python3
"""README.txt for Windows users: plain ASCII text with CR LF line ends that
says what it must: the version, both programs, the window from the Start
menu, the command line from Command Prompt and PowerShell, how to write a
byte-exact file from Windows PowerShell, and where the files go."""
import sys

path, version = sys.argv[1:]
with open(path, "rb") as file:
    data = file.read()
failures = []
if not data.endswith(b"\r\n"):
    failures.append("does not end with CR LF")
if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
    failures.append("has a line end other than CR LF")
if any(byte >= 0x80 or (byte < 0x20 and byte not in b"\r\n") for byte in data):
    failures.append("is not plain ASCII text")
text = data.decode("ascii", "replace")
if max(len(line) for line in text.split("\r\n")) > 110:
    failures.append("has a line longer than 110 characters")
for needed in (f"Kestrune {version}", "kestrune.exe", "kestrune-levels.exe", "Start menu", "Command Prompt",
               "PowerShell", "UTF-16", "| Out-File -Encoding utf8", 'cmd /c "', r"C:\Program Files\Kestrune",
               f"kestrune-{version}-windows-x86_64.msi", f"kestrune-{version}-windows-x86_64.zip", "/qn", "/x"):
    if needed not in text:
        failures.append(f"does not say {needed!r}")
for failure in failures:
    print(f"FAIL: {path} {failure}")
sys.exit(1 if failures else 0)
