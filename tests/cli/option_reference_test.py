#!/usr/bin/env python3
"""The option reference, held together: --help, the manual page and the
README's option table name the same options, and each names every value
the program takes for an option and its default, as the program itself
takes them (its usage errors list the values; its output with an option
left out is its output with the default given).

Usage: option_reference_test.py PROGRAM MANUAL_PAGE README"""
import re
import subprocess
import sys
import tempfile
import os

program, manual_page, readme = sys.argv[1:4]
failures = []


def run(*args, stdin=None):
    return subprocess.run([program, *args], input=stdin, capture_output=True, timeout=60)


def help_entries():
    text = run("--help").stdout.decode()
    options = text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    entries = {}
    for line in options.splitlines():
        match = re.match(r"  (--[a-z-]*)", line)
        if match:
            name = match.group(1)
            entries[name] = line
        else:
            entries[name] += " " + line.strip()
    return entries


def roff_plain(text):
    text = re.sub(r"\\f[BIR]", "", text).replace("\\-", "-").replace("\\&", "")
    text = re.sub(r"^\.(BI|BR|B|I|IR|RS|RE)\b ?", "", text, flags=re.M)
    return text.replace('"', "")


def manual_entries():
    with open(manual_page) as f:
        page = f.read()
    options = page.split(".SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
    entries = {}
    for block in options.split(".TP\n")[1:]:
        plain = roff_plain(block)
        name = plain.split()[0]
        entries[name] = " ".join(plain.split())
    return entries


def readme_entries():
    with open(readme) as f:
        text = f.read()
    table = text.split("\n### Options\n", 1)[1].split("\n#", 1)[0]
    entries = {}
    for line in table.splitlines():
        match = re.match(r"\| `(--[a-z-]*)[^`]*` \|", line)
        if match:
            cells = [cell.strip() for cell in line.replace("\\|", "/").strip("|").split("|")]
            entries[match.group(1)] = f"{cells[0]} {cells[1]} (default: {cells[2]})" if cells[2] else " ".join(cells)
    return entries


def values_of(option, example_value):
    """The values the program lists for an option, from its usage error."""
    error = run(option, "not-a-value").stderr.decode()
    listed = re.search(r"takes (.*)\n", error)
    if not listed:
        failures.append(f"{option}: no list of values in its usage error: {error!r}")
        return []
    if "number from" in listed.group(1):
        return re.findall(r"\d+", listed.group(1))
    words = re.split(r", | or ", listed.group(1))
    if example_value not in words:
        failures.append(f"{option}: the program does not list {example_value!r}: {error!r}")
    return words


history = ("date,time,open,high,low,close\n" + "".join(
    f"2024.01.{day:02d},{hour:02d}:00,1.{day}0,1.{day}5,1.{day - 1}5,1.{day}2\n"
    for day in range(12, 30) for hour in (0, 18))).encode()


def same_output(args_without, args_with, check):
    """The default: leaving the option out gives what giving it does."""
    with tempfile.TemporaryDirectory() as scratch:
        outputs = []
        for args in (args_without, args_with):
            chart = os.path.join(scratch, "c.svg")
            done = run(*[a.replace("CHART", chart) for a in args], stdin=history)
            chart_bytes = open(chart, "rb").read() if os.path.exists(chart) else b""
            outputs.append((done.returncode, done.stdout, done.stderr, chart_bytes))
        if outputs[0] != outputs[1]:
            failures.append(f"{check}: the program's default is not what the reference says")
        elif outputs[0][0] != 0:
            failures.append(f"{check}: the program failed: {outputs[0][2]!r}")


# What each option takes, and its default, as the program has them.
values = {
    "--method": values_of("--method", "classic"),
    "--precision": values_of("--precision", "auto"),
    "--period": values_of("--period", "week"),
    "--chart-sessions": values_of("--chart-sessions", "60"),
    "--date-order": values_of("--date-order", "DMY"),
}
defaults = {"--method": "classic", "--precision": "auto", "--day-start": "00:00", "--chart-sessions": "60",
            "--chart-levels": "main", "--chart-size": "1100x600"}
same_output(["1.2", "1.0", "1.1"], ["--method", "classic", "1.2", "1.0", "1.1"], "--method")
same_output(["--method", "fibonacci", "1.2", "1.0", "1.1"],
            ["--method", "fibonacci", "--precision", "auto", "1.2", "1.0", "1.1"], "--precision")
same_output(["--csv", "--period", "day"], ["--csv", "--period", "day", "--day-start", "00:00"], "--day-start")
same_output(["--csv", "--chart", "CHART"], ["--csv", "--chart", "CHART", "--chart-sessions", "60"],
            "--chart-sessions")
same_output(["--csv", "--chart", "CHART"], ["--csv", "--chart", "CHART", "--chart-levels", "main"], "--chart-levels")
same_output(["--csv", "--chart", "CHART"], ["--csv", "--chart", "CHART", "--chart-size", "1100x600"], "--chart-size")

sources = {"--help": help_entries(), "the manual page": manual_entries(), "the README's table": readme_entries()}
for name, entries in sources.items():
    for option in entries:
        if option != "--" and b"unknown option" in run(option).stderr:
            failures.append(f"{name} names {option}, which the program does not take")
all_options = set().union(*(set(entries) for entries in sources.values()))
for option in sorted(all_options):
    for name, entries in sources.items():
        if option not in entries:
            failures.append(f"{name} lacks {option}")
            continue
        entry = entries[option]
        for value in values.get(option, []):
            if not re.search(rf"(?<![\w.-]){re.escape(value)}(?![\w-])", entry):
                failures.append(f"{name}: {option} does not name the value {value!r}: {entry!r}")
        if option in defaults and defaults[option] not in entry:
            failures.append(f"{name}: {option} does not name its default {defaults[option]!r}: {entry!r}")
        if option in defaults and "default" not in entry:
            failures.append(f"{name}: {option} does not say which value is the default: {entry!r}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(all_options)} options in three references, {len(failures)} failures")
sys.exit(1 if failures else 0)
