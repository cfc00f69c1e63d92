#!/usr/bin/env python3
"""kestrune-levels --chart: the SVG parses as XML (xml.etree), renders
with rsvg-convert without a word on stderr, and says what the CSV says: the
<title> of every level step is its row's key (period label or date),
the level's name and its text exactly as in the CSV, for every method,
without a period and by day and week; the levels drawn are those
--chart-levels chooses (main by default). Geometry on small histories: each
segment at its price's place on the axis, the candles in date order, the
date labels never overlapping. Hostile file names and dates come out
escaped; a chart that cannot be written leaves no file behind, neither a
partial one nor a temporary one, also after SIGINT or SIGTERM.

Usage: chart_test.py KESTRUNE_LEVELS
"""
import csv
import io
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

LEVELS = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
NS = "{http://www.w3.org/2000/svg}"
LABEL_ADVANCE = 6.7  # a monospaced character at the labels' 11 px is narrower
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def history(bars, seed=7, *extra):
    return subprocess.run([sys.executable, os.path.join(HERE, "make_history.py"), str(bars), str(seed), *extra],
                          check=True, capture_output=True).stdout


def run(args, stdin=b"", **kwargs):
    return subprocess.run([LEVELS, *args], input=stdin, capture_output=True, **kwargs)


def displayed(text):
    """A text as the chart shows it: control characters as their pictures,
    bytes that are not UTF-8 (surrogate-escaped here) as U+FFFD."""
    out = []
    for c in text:
        code = ord(c)
        if code < 0x20:
            out.append(chr(0x2400 + code))
        elif code == 0x7F:
            out.append("\u2421")
        elif 0xDC80 <= code <= 0xDCFF:
            out.append("\ufffd")
        else:
            out.append(c)
    return "".join(out)


def csv_rows(data):
    rows = list(csv.reader(io.StringIO(data.decode("utf-8", "surrogateescape"), newline="")))
    return rows[0], rows[1:]


CAMARILLA = {"H1", "H2", "H3", "H4", "L1", "L2", "L3", "L4"}


def expected_titles(data, sessions, levels="main"):
    """The level titles the CSV's last sessions + 1 rows give, level by
    level (in the method's order), each level's sessions oldest first."""
    header, rows = csv_rows(data)
    key_column = header.index("period") if "period" in header else header.index("date")
    names = header[header.index("period" if "period" in header else
                                ("time" if "time" in header else "date")) + 1:-1]
    first = header.index(names[0])
    titles = []
    for i, name in enumerate(names):
        if levels == "main" and name in CAMARILLA:
            continue
        for row in rows[-(sessions + 1):]:
            titles.append(f"{displayed(row[key_column])} {name} {row[first + i]}")
    return titles, [displayed(row[key_column]) for row in rows[-sessions:]]


def title_of(element):
    title = element.find(NS + "title")
    return title.text if title is not None else None


def chart(svg_bytes, what):
    try:
        root = ET.fromstring(svg_bytes)
    except ET.ParseError as error:
        fail(f"{what}: not well-formed XML: {error}")
        return None
    if not root.get("viewBox"):
        fail(f"{what}: no viewBox")
    classes = lambda e: (e.get("class") or "").split()
    found = {"root": root, "levels": [], "candles": [], "ticks": [], "labels": []}
    for element in root.iter():
        kind = classes(element)
        if element.tag == NS + "path" and "level" in kind:
            found["levels"].append(element)
        elif element.tag == NS + "g" and "candle" in kind:
            found["candles"].append(element)
        elif element.tag == NS + "g" and "tick" in kind:
            found["ticks"].append((float(element.find(NS + "line").get("y1")), float(element.find(NS + "text").text)))
        elif element.tag == NS + "text" and "date-label" in kind:
            found["labels"].append(element)
    return found


def price_to_y(ticks):
    (y0, p0), (y1, p1) = ticks[0], ticks[-1]
    return lambda price: y0 + (price - p0) * (y1 - y0) / (p1 - p0)


def level_y(path):
    """Where a step runs across its session: after its riser, if it has one."""
    numbers = re.findall(r"[MVH]-?[\d.]+(?: -?[\d.]+)?", path.get("d"))
    riser = [n for n in numbers if n.startswith("V")]
    return float(riser[0][1:]) if riser else float(numbers[0].split()[1])


def check_geometry(found, what):
    """Each step and wick at its price's place, within half a pixel (the
    axis read from the first and last tick); candles left to right."""
    y_of = price_to_y(found["ticks"])
    for line in found["levels"]:
        price = float(title_of(line).rsplit(" ", 1)[1])
        if abs(level_y(line) - y_of(price)) > 0.5:
            fail(f"{what}: '{title_of(line)}' at y {level_y(line)}, the axis puts it at {y_of(price):.2f}")
    xs = []
    for candle in found["candles"]:
        words = title_of(candle).split()
        wick = candle.find(NS + "line")
        high, low = float(words[words.index("H") + 1]), float(words[words.index("L") + 1])
        if abs(float(wick.get("y1")) - y_of(high)) > 0.5 or abs(float(wick.get("y2")) - y_of(low)) > 0.5:
            fail(f"{what}: the wick of '{title_of(candle)}' is off the axis")
        xs.append(float(wick.get("x1")))
    if xs != sorted(xs) or len(set(xs)) != len(xs):
        fail(f"{what}: candles not left to right: {xs}")


def check_labels(found, what):
    """No two date labels' boxes (centred, LABEL_ADVANCE a character of the
    monospaced font they are set in) meet."""
    axis = next((g for g in found["root"].iter(NS + "g") if g.get("class") == "date-axis"), None)
    if axis is None or "monospace" not in axis.get("font-family", "") or axis.get("text-anchor") != "middle":
        fail(f"{what}: the date labels are not centred in a monospaced font")
    lines = {}
    for label in found["labels"]:
        half = len(label.text) * LABEL_ADVANCE / 2
        lines.setdefault(label.get("y"), []).append(
            (float(label.get("x")) - half, float(label.get("x")) + half, label.text))
    for boxes in lines.values():
        boxes.sort()
        for left, right in zip(boxes, boxes[1:]):
            if left[1] >= right[0]:
                fail(f"{what}: date labels {left[2]!r} and {right[2]!r} overlap")
    if found["candles"] and not boxes:
        fail(f"{what}: no date labels")


def same_text(got, want, what):
    if got != want:
        first = next((i for i, (g, w) in enumerate(zip(got, want)) if g != w), min(len(got), len(want)))
        fail(f"{what}: {len(got)} titles, {len(want)} expected; first difference at {first}: "
             f"{got[first:first + 1]} against {want[first:first + 1]}")


def titles_match_csv(scratch):
    """A table of runs: every method, bar / day / week, default and few
    sessions; the titles of the segments and candles against the CSV."""
    path = os.path.join(scratch, "h.csv")
    with open(path, "wb") as f:
        f.write(history(130))
    out = os.path.join(scratch, "c.svg")
    for method in ("classic", "fibonacci", "woodie", "demark", "cpr"):
        for period, sessions in ((None, 60), ("day", 7), ("week", 60)):
            what = f"{method} {period or 'bar'} {sessions}"
            args = ["--method", method, "--csv", path, "--chart", out, "--chart-levels", "all"]
            args += ["--period", period] if period else []
            args += ["--chart-sessions", str(sessions)] if sessions != 60 else []
            done = run(args)
            if done.returncode != 0:
                fail(f"{what}: exit {done.returncode}: {done.stderr[:300]!r}")
                continue
            with open(out, "rb") as f:
                found = chart(f.read(), what)
            if not found:
                continue
            titles, keys = expected_titles(done.stdout, sessions, "all")
            same_text([title_of(line) for line in found["levels"]], titles, what + ": level titles")
            same_text([title_of(c).split(" O ")[0] for c in found["candles"]], keys, what + ": candle titles")
            check_geometry(found, what)
            check_labels(found, what)


def small_histories(scratch):
    """NAME, ROWS (date, open, high, low, close), OPTIONS, CANDLES, LEVEL SETS."""
    h = "date,time,open,high,low,close\n"
    row = lambda d, o="1.1", hi="1.2", lo="1.0", c="1.15": f"{d},00:00,{o},{hi},{lo},{c}\n"
    cases = [
        ("one period", h + row("2024.01.02"), [], 1, 1),
        ("two periods", h + row("2024.01.02") + row("2024.01.03", c="1.05"), [], 2, 2),
        ("equal high and low", h + "".join(row(f"2024.01.0{d}", "1.1", "1.1", "1.1", "1.1") for d in (2, 3, 4)),
         [], 3, 3),
        ("a gap in dates", h + row("2024.01.02") + row("2024.01.03") + row("2024.02.20"), [], 3, 3),
        ("newest first", h + "".join(row(f"2024.01.{d:02}", c=f"1.1{d}") for d in (9, 8, 5, 4, 3)),
         ["--chart-sessions", "3"], 3, 4),
        ("newest first by week", history(40, 3, "newest-first").decode(), ["--period", "week"], 8, 8),
        ("sessions at 1", h + row("2024.01.02") + row("2024.01.03"), ["--chart-sessions", "1"], 1, 2),
        ("no open column", "date,high,low,close\n2024.01.02,1.2,1.0,1.1\n2024.01.03,1.3,1.1,1.2\n", [], 2, 2),
        ("no rows", h, [], 0, 0),
    ]
    for name, text, options, candles, level_sets in cases:
        done = run(["--csv", "-", "--chart", "-", *options], text.encode())
        found = chart(done.stdout, name) if done.returncode == 0 else None
        if done.returncode != 0:
            fail(f"{name}: exit {done.returncode}: {done.stderr[:200]!r}")
        if not found:
            continue
        if len(found["candles"]) != candles or len(found["levels"]) != level_sets * 7 and "week" not in name:
            fail(f"{name}: {len(found['candles'])} candles and {len(found['levels'])} steps, "
                 f"expected {candles} and {level_sets * 7}")
        if "week" in name and len(found["candles"]) != candles:
            fail(f"{name}: {len(found['candles'])} candles, expected {candles}")
        keys = [title_of(c).split()[0] for c in found["candles"]]
        if keys != sorted(keys):
            fail(f"{name}: candles out of date order: {keys}")
        check_geometry(found, name)
        check_labels(found, name)
        if name == "newest first" and keys != ["2024.01.05", "2024.01.08", "2024.01.09"]:
            fail(f"newest first: candles {keys}, expected the three newest")


def sessions_bound(scratch):
    """1 to 5000: at each bound and one past, and many long labels thinned."""
    for value, status in (("0", 64), ("1", 0), ("5000", 0), ("5001", 64), ("", 64), ("12x", 64)):
        done = run(["--csv", "-", "--chart", "-", "--chart-sessions", value], b"date,high,low,close\n")
        if done.returncode != status:
            fail(f"--chart-sessions {value!r}: exit {done.returncode}, expected {status}: {done.stderr!r}")
    bars = history(5001, 11)
    done = run(["--csv", "-", "--chart", "-", "--chart-sessions", "5000"], bars)
    found = chart(done.stdout, "5000 sessions")
    if found:
        if len(found["candles"]) != 5000 or len(found["levels"]) != 5001 * 7:
            fail(f"5000 sessions: {len(found['candles'])} candles, {len(found['levels'])} segments")
        check_labels(found, "5000 sessions")
    # Dates of any length (without a period they are not read): cut, and thinned by the longest.
    text = "date,open,high,low,close\n" + "".join(
        f"{'x' * (i % 30)}{i},1.1,1.2,1.0,1.15\n" for i in range(90))
    done = run(["--csv", "-", "--chart", "-", "--chart-sessions", "80"], text.encode())
    found = chart(done.stdout, "long labels")
    if found:
        check_labels(found, "long labels")
        if any(len(label.text) > 12 for label in found["labels"]):
            fail("long labels: a label longer than 12 characters")


def hostile_text(scratch):
    """A file name and dates holding < & " ' and control characters, and a
    byte that is not UTF-8: escaped, pictured, replaced; the level titles
    still the CSV's."""
    name = os.path.join(scratch, "a<b&c\"d'e\x01\x7f.csv")
    dates = ['<script>&amp;"', "x\x1b[31m\ty", "caf\xe9", "\"quoted\"\n", "ok\u00e9"]
    with open(name, "wb") as f:
        f.write(b"date,open,high,low,close\n")
        for i, date in enumerate(dates):
            field = date.encode("latin-1" if "caf" in date else "utf-8")
            field = b'"' + field.replace(b'"', b'""') + b'"'
            f.write(field + f",1.1,1.2,1.0,1.1{i}\n".encode())
    out = os.path.join(scratch, "hostile.svg")
    done = run(["--csv", name, "--chart", out])
    if done.returncode != 0:
        fail(f"hostile: exit {done.returncode}: {done.stderr!r}")
        return
    with open(out, "rb") as f:
        svg = f.read()
    found = chart(svg, "hostile")
    if not found:
        return
    titles, keys = expected_titles(done.stdout, 60)
    same_text([title_of(line) for line in found["levels"]], titles, "hostile: level titles")
    document_title = found["root"].find(NS + "title").text
    instrument = displayed(os.path.basename(name)[:-len(".csv")])
    if not document_title.startswith(instrument + " \u2013 classic levels") or scratch in document_title:
        fail(f"hostile: the title {document_title!r} does not name {instrument!r} alone")
    for raw in (b"<script>", b'"quoted"', b"\x1b", b"\x01", b"\xe9,"):
        if raw in svg:
            fail(f"hostile: {raw!r} unescaped in the SVG")
    for escaped in ("&lt;script&gt;&amp;amp;&quot;", "\u241b[31m\u2409y", "caf\ufffd", "&quot;quoted&quot;\u240a"):
        if escaped.encode() not in svg:
            fail(f"hostile: {escaped!r} not in the SVG")


def renders(scratch):
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        fail("rsvg-convert is missing (Debian: librsvg2-bin; scripts/install-deps installs it)")
        return
    path = os.path.join(scratch, "r.csv")
    with open(path, "wb") as f:
        f.write(history(200, 5))
    for args in ([], ["--period", "week", "--method", "woodie"]):
        svg = run(["--csv", path, "--chart", "-", *args]).stdout
        done = subprocess.run([rsvg, "-o", os.path.join(scratch, "r.png")], input=svg, capture_output=True)
        if done.returncode != 0 or done.stderr:
            fail(f"rsvg-convert {args}: exit {done.returncode}: {done.stderr[:300]!r}")


def chart_to_stdout(scratch):
    """--chart -: the SVG alone on stdout, and the same SVG as in a file."""
    path = os.path.join(scratch, "s.csv")
    with open(path, "wb") as f:
        f.write(history(30, 2))
    alone = run(["--csv", path, "--chart", "-"])
    out = os.path.join(scratch, "s.svg")
    beside = run(["--csv", path, "--chart", out])
    with open(out, "rb") as f:
        svg = f.read()
    if alone.returncode != 0 or alone.stdout != svg:
        fail(f"--chart -: exit {alone.returncode}, or not the SVG the file holds")
    if not beside.stdout.startswith(b"date,time,P,"):
        fail(f"--chart FILE: the CSV is not on stdout: {beside.stdout[:60]!r}")
    for args, words in ((["--chart", out], b"--chart needs --csv"), (["--csv", path, "--chart"], b"--chart takes"),
                        (["--csv", path, "--chart", ""], b"--chart takes"),
                        (["--csv", path, "--chart", out, "--chart", "-"], b"--chart given twice"),
                        (["--csv", path, "--chart-sessions", "5"], b"--chart-sessions needs --chart"),
                        (["--csv", path, "--period", "day", "--every-bar", "--chart", "-"],
                         b"--chart does not go with --every-bar")):
        done = run(args)
        if done.returncode != 64 or words not in done.stderr:
            fail(f"{args}: exit {done.returncode}, {done.stderr!r}")


def chart_options(scratch):
    """--chart-levels, --chart-size and --title: each bound and one past,
    names the method lacks, and what each does to the picture."""
    path = os.path.join(scratch, "o.csv")
    with open(path, "wb") as f:
        f.write(history(40, 4))
    base = ["--csv", path, "--chart", "-"]
    for args, status in ((["--chart-size", "480x360"], 0), (["--chart-size", "479x360"], 64),
                         (["--chart-size", "480x359"], 64), (["--chart-size", "20000x10000"], 0),
                         (["--chart-size", "20001x600"], 64), (["--chart-size", "1100x10001"], 64),
                         (["--chart-size", "1100"], 64), (["--chart-size", "+800x600"], 64),
                         (["--chart-size", "800x600x2"], 64), (["--chart-levels", "main,H3,L3"], 0),
                         (["--chart-levels", "H5"], 64), (["--chart-levels", ""], 64),
                         (["--chart-levels", "main,"], 64), (["--method", "cpr", "--chart-levels", "camarilla"], 64),
                         (["--method", "cpr", "--chart-levels", "TC,BC"], 0), (["--title", ""], 0)):
        done = run(base + args)
        if done.returncode != status:
            fail(f"{args}: exit {done.returncode}, expected {status}: {done.stderr[:200]!r}")
    for option, value in (("--chart-levels", "all"), ("--chart-size", "800x600"), ("--title", "x")):
        done = run(["--csv", path, option, value])
        if done.returncode != 64 or f"{option} needs --chart".encode() not in done.stderr:
            fail(f"{option} without --chart: exit {done.returncode}, {done.stderr!r}")
    found = chart(run(base + ["--chart-size", "800x500", "--chart-levels", "main,H3,L3", "--title", "EUR/USD <x>"]).stdout,
                  "options")
    if found:
        root = found["root"]
        if (root.get("width"), root.get("height")) != ("800", "500"):
            fail(f"--chart-size 800x500: a {root.get('width')}x{root.get('height')} picture")
        names = sorted({title_of(line).split()[1] for line in found["levels"]})
        if names != sorted(["P", "S1", "S2", "S3", "R1", "R2", "R3", "H3", "L3"]):
            fail(f"--chart-levels main,H3,L3: draws {names}")
        if not root.find(NS + "title").text.startswith("EUR/USD <x> \u2013 classic levels, each bar, "):
            fail(f"--title: the title is {root.find(NS + 'title').text!r}")


def leftovers(directory, keep=()):
    return sorted(set(os.listdir(directory)) - set(keep))


def write_failures(scratch):
    """Nothing left behind a chart that could not be written: not the chart,
    not its temporary file; an older chart stays as it was."""
    path = os.path.join(scratch, "w.csv")
    with open(path, "wb") as f:
        f.write(history(200, 9))
    done = run(["--csv", path, "--chart", "/dev/full"])
    if done.returncode != 2 or b"writing the chart '/dev/full' failed" not in done.stderr:
        fail(f"/dev/full: exit {done.returncode}: {done.stderr!r}")

    place = os.path.join(scratch, "place")
    os.mkdir(place)
    old = os.path.join(place, "old.svg")
    with open(old, "wb") as f:
        f.write(b"the chart before")

    def limited():  # files of at most 8 KiB, and a write past that an error (EFBIG)
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))

    done = subprocess.run([LEVELS, "--csv", path, "--chart", old], capture_output=True, preexec_fn=limited)
    if done.returncode != 2 or b"writing the chart" not in done.stderr:
        fail(f"file too large: exit {done.returncode}: {done.stderr!r}")
    with open(old, "rb") as f:
        if f.read() != b"the chart before":
            fail("file too large: the older chart was changed")
    if leftovers(place) != ["old.svg"]:
        fail(f"file too large: left {leftovers(place)}")

    not_a_directory = os.path.join(path, "c.svg")
    for target, what in ((os.path.join(scratch, "none", "c.svg"), "no such directory"),
                         (not_a_directory, "under a file")):
        done = run(["--csv", path, "--chart", target])
        if done.returncode != 2 or b"making the chart" not in done.stderr or done.stdout:
            fail(f"{what}: exit {done.returncode}, stdout {done.stdout[:40]!r}: {done.stderr!r}")
    # A directory that cannot be written: root writes into any with its
    # mode, but not into sysfs.
    if os.geteuid() != 0:
        os.chmod(place, 0o555)
        done = run(["--csv", path, "--chart", os.path.join(place, "new.svg")])
        os.chmod(place, 0o755)
        if done.returncode != 2 or b"making the chart" not in done.stderr or leftovers(place) != ["old.svg"]:
            fail(f"read-only directory: exit {done.returncode}, left {leftovers(place)}: {done.stderr!r}")
    elif os.path.isdir("/sys"):
        done = run(["--csv", path, "--chart", "/sys/kestrune-chart.svg"])
        if done.returncode != 2 or b"making the chart" not in done.stderr or os.path.exists("/sys/kestrune-chart.svg"):
            fail(f"a directory root cannot write: exit {done.returncode}: {done.stderr!r}")
    # Replaced whole when written.
    done = run(["--csv", path, "--chart", old])
    with open(old, "rb") as f:
        if done.returncode != 0 or not f.read().startswith(b"<?xml") or leftovers(place) != ["old.svg"]:
            fail(f"replacing a chart: exit {done.returncode}, left {leftovers(place)}")


def interrupted(scratch):
    """SIGINT or SIGTERM while the rows still come: the run ends with 130 or
    143 and no chart nor temporary file is left."""
    for number, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
        place = os.path.join(scratch, f"signal{number}")
        os.mkdir(place)
        process = subprocess.Popen([LEVELS, "--csv", "-", "--chart", os.path.join(place, "c.svg")],
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        process.stdin.write(history(50, 4))
        process.stdin.flush()
        deadline = time.monotonic() + 60
        while not leftovers(place) and time.monotonic() < deadline:
            time.sleep(0.01)
        if not leftovers(place):
            fail(f"signal {number}: no temporary file was made")
        process.send_signal(number)
        try:
            got = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            got = process.wait()
        process.stdin.close()
        if got != status or leftovers(place):
            fail(f"signal {number}: exit {got}, expected {status}; left {leftovers(place)}")


def main():
    with tempfile.TemporaryDirectory() as scratch:
        for check in (titles_match_csv, small_histories, sessions_bound, hostile_text, renders, chart_to_stdout, chart_options,
                      write_failures, interrupted):
            started = time.monotonic()
            check(scratch)
            print(f"{check.__name__}: {time.monotonic() - started:.2f} s")
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("all chart checks passed")
    return 0


sys.exit(main())
