#!/usr/bin/env python3
"""The layouts kestrune-levels reads, and the lines it refuses.

First, a sample file of each layout the README's table lists, run as the
table says, against its expected output written out beside it (NAME.out),
and each of the table's one-line samples found in its file.

Then a grammar of headerless lines: lines of every shape (how many fields,
and each field's kind: date, time, date and time, price, whole number,
text, nothing), made from the known layouts, from those layouts one field
changed, added or left out, and at random. For each, kestrune-levels
either writes the oracle's levels for the layout's high, low and close,
when the line matches a layout field for field, or refuses it at line 1
with status 2 and writes nothing.

Usage: layouts_test.py KESTRUNE_LEVELS LAYOUTS_FOLDER README
"""
import importlib.util
import os
import random
import re
import subprocess
import sys

program, folder, readme_path = sys.argv[1:4]
with open(readme_path, encoding="utf-8") as f:
    readme = f.read()
here = os.path.dirname(os.path.abspath(__file__))
oracle_source = importlib.util.spec_from_file_location("levels_oracle", os.path.join(here, "levels_oracle.py"))
oracle = importlib.util.module_from_spec(oracle_source)
oracle_source.loader.exec_module(oracle)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def run(options, data):
    done = subprocess.run([program, *options, "--csv"], input=data, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")


# --- The README's table, each sample file against its expected output -------
table = readme.split("\n### Layouts read\n", 1)
if len(table) != 2:
    fail("the README has no 'Layouts read' section")
    table = ["", ""]
rows = [line for line in table[1].split("\n#", 1)[0].splitlines() if line.startswith("| ") and "`tests/" in line]
if len(rows) < 8:
    fail(f"the README's table of layouts has {len(rows)} rows with a sample file")
for line in rows:
    cells = [cell.strip() for cell in line.strip("|").split(" | ")]
    sample = cells[1].strip("`")
    name = re.search(r"`tests/cli/layouts/([a-z_]+)\.csv`", cells[2])
    options = re.search(r"`kestrune-levels ([^`]*)--csv`", cells[2])
    if not name or not options:
        fail(f"a row of the README's layouts that names no sample file and command: {line}")
        continue
    path = os.path.join(folder, name.group(1) + ".csv")
    with open(path, "rb") as f:
        data = f.read()
    if sample.encode() not in data.replace(b"\r\n", b"\n"):
        fail(f"{name.group(1)}: the README's sample {sample!r} is not in its file")
    status, out, err = run(options.group(1).split(), data)
    with open(os.path.join(folder, name.group(1) + ".out"), encoding="latin-1") as f:
        expected = f.read()
    if status != 0 or out != expected:
        fail(f"{name.group(1)}: exited {status}, wrote {out!r}, said {err!r}; expected {expected!r}")

# --- Lines of every shape ---------------------------------------------------
# Each field text with the kinds it is of, as the README has them: a whole
# number is a price too, a compact date a whole number, a date alone a
# date with its time at midnight.
D, T, DT, P, W = "date", "time", "datetime", "price", "whole"
FIELDS = {
    "date": [("2024.01.02", {D, DT}), ("2024-01-02", {D, DT}), ("20240102", {D, DT, W, P}),
             ("02.01.2024", {D, DT}), ("02-Jan-2024", {D, DT}), ("13/01/2024", {D, DT}),
             ("01/02/2024", {D, DT})],
    "time": [("00:00", {T}), ("17:00:00", {T}), ("1700", {T, W, P}), ("170000", {T, W, P}),
             ("17:00:00.000", {T}), ("17:00Z", {T})],
    "datetime": [("20240102 170000", {DT}), ("2024-01-02 17:00:00", {DT}), ("02.01.2024 00:00:00.000", {DT}),
                 ("2024-01-02T17:00:00Z", {DT}), ("2024-01-02T17:00:00-05:00", {DT}),
                 ("1704214800", {DT, W, P}), ("1704214800000", {DT, W, P})],
    "price": [("1.10384", {P}), ("1.1", {P}), ("0.5", {P}), ("145.123", {P}), ("1.", {P})],
    "whole": [("0", {W, P}), ("82135", {W, P}), ("7", {W, P})],
    "text": [("EURUSD", set()), ("x", set()), ("1.2.3", set()), ("12a", set()), ("-1.5", set()),
             ("24:00", set()), ("2024.13.02", set())],
    "empty": [("", set())],
}
# The layouts, in the order they are tried: their fields' kinds, and
# where the stamp, high, low and close stand.
LAYOUTS = [
    ([D, T, P, P, P, P, W], (0, 1), 2),
    ([D, T, P, P, P, P], (0, 1), 2),
    ([D, T, P, P, P, P, W, W, W], (0, 1), 2),
    ([DT, P, P, P, P, W], (0,), 1),
]
KIND_OF_WANT = {D: "date", T: "time", DT: "datetime", P: "price", W: "whole"}


def layout_of(kinds_sets):
    for kinds, stamp, open_at in LAYOUTS:
        if len(kinds) == len(kinds_sets) and all(want in got for want, got in zip(kinds, kinds_sets)):
            return stamp, open_at
    return None


def shapes(walk):
    """Kinds of fields, line shapes: each layout, each one changed."""
    names = list(FIELDS)
    made = []
    for kinds, _, _ in LAYOUTS:
        base = [KIND_OF_WANT[k] for k in kinds]
        made.append(base)
        for at in range(len(base)):
            for other in names:
                made.append(base[:at] + [other] + base[at + 1:])
            made.append(base[:at] + base[at + 1:])
            made.append(base[:at] + [walk.choice(names)] + base[at:])
    for _ in range(150):
        made.append([walk.choice(names) for _ in range(walk.randint(1, 10))])
    return made


walk = random.Random(30)
checked = refused = 0
for shape in shapes(walk):
    delimiter = walk.choice(",;\t")
    # Three lines alike field for field: each field's kinds those of the first line's.
    first = [walk.choice(FIELDS[kind]) for kind in shape]
    sets = [kinds for _, kinds in first]
    lines = [[text for text, _ in first]]
    for _ in range(2):
        lines.append([walk.choice([t for t, k in FIELDS[kind] if k == kinds])
                      for kind, kinds in zip(shape, sets)])
    data = "".join(delimiter.join(fields) + "\n" for fields in lines).encode()
    status, out, err = run([], data)
    layout = layout_of(sets)
    label = repr(delimiter.join(lines[0]))
    if lines[0] == [""]:
        if status != 0 or out or err:  # blank lines, passed by
            fail(f"blank lines: exited {status}, wrote {out!r}, said {err!r}")
        continue
    if layout is None:
        refused += 1
        if status != 2 or out or not err.startswith("kestrune-levels: line 1 is neither a header"):
            fail(f"{label}: matches no layout, yet exited {status}, wrote {out[:80]!r}, said {err[:120]!r}")
        continue
    checked += 1
    stamp, open_at = layout
    header = ",".join(["date", "time"][:len(stamp)] + ["P", "S1", "S2", "S3", "R1", "R2", "R3", "H1", "H2", "H3",
                                                          "H4", "L1", "L2", "L3", "L4", "Status"])
    expected = [header]
    for fields in lines:
        o, h, l, c = (oracle.text_to_number(t) for t in fields[open_at:open_at + 4])
        expected.append(oracle.row("classic", "auto", [fields[i] for i in stamp], o, h, l, c))
    if status != 0 or out.splitlines() != expected:
        fail(f"{label}: exited {status}, wrote {out.splitlines()[:2]!r}, said {err[:120]!r}; "
             f"expected {expected[:2]!r}")

print(f"{checked} lines read in a layout, {refused} refused at line 1, {len(failures)} failures")
sys.exit(1 if failures else 0)
