#!/usr/bin/env python3
"""The manual page kestrune-levels(1), the program's --help and the
reference docs/kestrune-levels.md name the same options and the same exit
statuses, and every method of the reference's table is named by the other
two.

Usage: manual_page_test.py SOURCE_ROOT KESTRUNE_LEVELS
"""
import os
import re
import subprocess
import sys

root, program = sys.argv[1:3]
failures = []


def read(path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def section(text, start, end):
    """The text from the line matching `start` up to the next matching `end`."""
    found = re.search(start, text, re.M)
    if not found:
        failures.append(f"no section {start!r}")
        return ""
    rest = text[found.end():]
    stop = re.search(end, rest, re.M)
    return rest[: stop.start()] if stop else rest


def table_first_column(markdown):
    return [row.split("|")[1].strip() for row in markdown.splitlines()
            if row.startswith("|") and not re.match(r"\|\s*-", row)][1:]


reference = read("docs/kestrune-levels.md")
manual = read("packaging/kestrune-levels.1")
helptext = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
manual_plain = manual.replace("\\-", "-").replace("\\fB", "").replace("\\fR", "").replace("\\fI", "")

options = {
    "docs/kestrune-levels.md, Options": {re.match(r"`(--[a-z-]*)", cell).group(1)
                                         for cell in table_first_column(section(reference, r"^## Options$", r"^## "))
                                         if cell.startswith("`--")},
    "kestrune-levels(1), OPTIONS": set(re.findall(r"^\.TP\n\.B[IR]? \"?(--[a-z-]*)",
                                                  section(manual_plain, r"^\.SH OPTIONS$", r"^\.SH "), re.M)),
    "--help, Options": set(re.findall(r"^  (--[a-z-]*)", section(helptext, r"^Options:$", r"^\S"), re.M)),
}
statuses = {
    # A status of its own, "2 (also)" included; not a family such as "128 + N".
    "docs/kestrune-levels.md, Exit status": {int(re.match(r"\d+", cell).group(0))
                                            for cell in table_first_column(section(reference, r"^## Exit status$", r"^## "))
                                            if re.fullmatch(r"\d+( \(also\))?", cell)},
    "kestrune-levels(1), EXIT STATUS": {int(n) for n in re.findall(
        r"^\.TP\n\.B (\d+)$", section(manual_plain, r"^\.SH EXIT STATUS$", r"^\.SH "), re.M)},
    "--help, Exit status": {int(n) for n in re.findall(
        r"(?:^Exit status:|[;,])\s+(\d+)\b", section(helptext, r"^(?=Exit status:)", r"On Windows:|\n\n"), re.M)},
}
for what, sets in (("options", options), ("exit statuses", statuses)):
    (first_name, first), *others = sets.items()
    if not first:
        failures.append(f"{first_name}: no {what} found")
    for name, found in others:
        if found != first:
            failures.append(f"{what}: {name} has {sorted(found)}, {first_name} {sorted(first)} "
                            f"(only in {name}: {sorted(found - first)}; only in the reference: {sorted(first - found)})")

methods = [cell.strip("`").split("`")[0]
           for cell in table_first_column(section(reference, r"^## Methods and formulas$", r"^```|^## "))]
method_paragraphs = {"kestrune-levels(1)": section(manual_plain, r"^\.BI --method", r"^\.TP"),
                     "--help": section(helptext, r"^  --method", r"^  --(?!method)")}
for name, paragraph in method_paragraphs.items():
    for method in methods:
        if not re.search(rf"\b{method}\b", paragraph):
            failures.append(f"{name} does not name the method {method} of the reference's table")
if len(methods) < 2:
    failures.append(f"the reference's methods table: {methods}")

for failure in failures:
    print("FAIL: " + failure)
print(f"options {sorted(options['docs/kestrune-levels.md, Options'])}; exit statuses "
      f"{sorted(statuses['docs/kestrune-levels.md, Exit status'])}; methods {methods}: {len(failures)} failures")
sys.exit(1 if failures else 0)
