#!/usr/bin/env python3
"""kestrune-levels over generated histories of every option, method and
period, held against what it was recorded to do: for each run its exit
status and a digest of its stdout, its stderr and the chart it wrote.

The histories come from a fixed-seed generator of its own (integer
arithmetic, so the same bytes on every machine and Python), with bad rows,
newest-first order, hourly bars, other layouts and dates.

Usage:
  differential_test.py PROGRAM EXPECTED          compare with EXPECTED
  differential_test.py PROGRAM EXPECTED --record write EXPECTED anew
  differential_test.py PROGRAM --against OTHER   compare two programs, whole outputs
A PROGRAM ending in .exe runs under `wine` (WINEPREFIX set by the caller)."""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from datetime import date, timedelta

METHODS = ("classic", "fibonacci", "woodie", "demark", "cpr")
PERIODS = (None, "day", "week", "month", "quarter", "year")
PRECISIONS = ("auto", "2", "4")


class Walk:
    """A 64-bit linear congruential walk: the same numbers everywhere."""

    def __init__(self, seed):
        self.state = seed * 2862933555777941757 + 3037000493

    def below(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % bound


def bars(walk, count, start, step, decimals_choice, scale, per_day=1):
    """(date, time, open, high, low, close, volume) texts: a price walk in
    units of 10^-5 of `scale`, on weekdays, `per_day` bars a day."""
    rows = []
    day = start
    price = 108500 * scale
    while len(rows) < count:
        if day.weekday() < 5:
            for bar in range(per_day):
                minutes = bar * step
                open_ = price + walk.below(161) - 80
                close = open_ + walk.below(901) - 450
                high = max(open_, close) + walk.below(300)
                low = min(open_, close) - walk.below(300)
                price = close
                decimals = decimals_choice[walk.below(len(decimals_choice))]
                texts = [text(p, decimals) for p in (open_, high, low, close)]
                rows.append((day, f"{minutes // 60:02d}:{minutes % 60:02d}", *texts, str(1000 + walk.below(89000))))
                if len(rows) == count:
                    break
        day += timedelta(days=1)
    return rows


def text(units, decimals):
    """units of 10^-5, written with `decimals` decimals (truncated)."""
    whole, fraction = divmod(units, 100000)
    return f"{whole}.{fraction:05d}"[: len(str(whole)) + 1 + decimals]


def csv(rows, header="date,time,open,high,low,close,volume", date_format="%Y.%m.%d", newline="\n"):
    lines = [header] if header else []
    lines += [",".join([d.strftime(date_format), *rest]) for d, *rest in rows]
    return newline.join(lines) + newline


BAD_LINES = [
    "2024.13.40,00:00,1.1,1.2,1.0,1.1,5",  # no such date
    "2024.02.03,25:00,1.1,1.2,1.0,1.1,5",  # no such time
    "2024.02.05,00:00,1.1,abc,1.0,1.1,5",  # a price not a number
    "2024.02.05,00:00,1.1,1.2,,1.1,5",  # a price missing
    "2024.02.06,00:00,1.1",  # fields missing
    '2024.02.06,00:00,"1.1,1.2,1.0,1.1,5',  # a quote never closed
    '"2024.02.07","00:00","1.1","1.2","1.0","1.1","5"',  # quoted, and fine
    "2024.02.07,00:00,1.1,1e300,1.0,1.1,5",  # levels too large
    "2024.02.08,00:00,1.1,1" + "0" * 330 + ",1.0,1.1,5",  # a price too large
    "",  # a blank line
    "1999.01.04,00:00,1.1,1.2,1.0,1.1,5",  # out of order
    "2024.02.09,00:00,1.1,1.2,1.0,1.1,5,6,7",  # more fields than the header
    "2024.02.09,00:00,\x1b[31m,1.2,1.0,1.1,5",  # a control sequence
    "2024.02.12,00:00,-1.1,-1.0,-1.2,-1.1,5",  # negative prices
    "2024.02.12,00:00,1.1,1.0,1.2,1.1,5",  # high below low
    "2024.02.13,00:00,1.1,1.2.3,1.0,1.1,5",  # two points
    "2024.02.13,00:00,1.1,1..2,.,1.1,5",  # points alone
]


def with_bad_lines(good, walk, header="date,time,open,high,low,close,volume"):
    lines = csv(good, header).splitlines()
    for bad in BAD_LINES:
        lines.insert(1 + walk.below(len(lines)), bad)
    return "\n".join(lines) + "\n"


def histories():
    """name -> bytes of each generated history."""
    start = date(2022, 11, 28)
    walk = Walk(28)
    daily = bars(walk, 420, start, 0, (4, 5), 1)
    two_decimals = bars(Walk(2), 300, start, 0, (2, 3), 140)
    hourly = bars(Walk(60), 24 * 70, date(2023, 12, 25), 60, (5,), 1, per_day=24)
    return {
        "daily.csv": csv(daily).encode(),
        "newest_first.csv": csv(list(reversed(daily))).encode(),
        "two_decimals.csv": csv(two_decimals).encode(),
        "hourly.csv": csv(hourly).encode(),
        "hourly_newest.csv": csv(list(reversed(hourly))).encode(),
        "bad_rows.csv": with_bad_lines(daily[:200], Walk(7)).encode(),
        "bad_rows_newest.csv": with_bad_lines(list(reversed(daily[:200])), Walk(8)).encode(),
        "terminal.csv": csv(daily[:150], header=None).encode(),
        "dashes_crlf_bom.csv": ("\ufeff" + csv(daily[:150], "Date;Time;Open;High;Low;Close;Vol", "%Y-%m-%d", "\r\n")
                                .replace(",", ";")).encode(),
        "compact_dates.csv": csv(daily[:150], "date,time,open,high,low,close,volume", "%Y%m%d").encode(),
        "named_months.csv": csv(daily[:150], "date,time,open,high,low,close,volume", "%d-%b-%y").encode(),
        "reordered_tab.csv": "\n".join(["close\thigh\tdate\tlow\topen"] +
                                       [f"{r[5]}\t{r[3]}\t{r[0]:%Y/%m/%d}\t{r[4]}\t{r[2]}" for r in daily[:150]])
                                       .encode() + b"\n",
        "no_open.csv": "\n".join(["date,time,high,low,close"] +
                                 [f"{r[0]:%Y.%m.%d},{r[1]},{r[3]},{r[4]},{r[5]}" for r in daily[:100]])
                                 .encode() + b"\n",
        "no_date.csv": "\n".join(["open,high,low,close"] + [",".join(r[2:6]) for r in daily[:50]]).encode() + b"\n",
        "neither.csv": b"this is not a history\n1,2,3\n",
        "empty.csv": b"",
        "header_only.csv": b"date,time,open,high,low,close\n",
        "too_long.csv": b"date,time,open,high,low,close\n2024.01.02,00:00,1.1,1.2,1.0," + b"1" * (1 << 20) + b"\n"
                        + b'2024.01.03,00:00,"' + b"2\n" * (1 << 19) + b'",1,1,1\n' + csv(daily[:5], header=None).encode(),
        "open_quote_in_volume.csv": (csv(daily[:20]) + '2023.01.02,00:00,1.1,1.2,1.0,1.1,"5\n'
                                     + csv(daily[20:40], header=None)).encode(),
        "long_line.csv": b"date,time,open,high,low,close\n2024.01.02,00:00,1.1,1.2,1.0," + b"1" * 70000 + b"\n"
                         + csv(daily[:5], header=None).encode(),
    }


def cases(names):
    """(name, arguments, input file for stdin or None) of every run."""
    runs = []
    for history in ("daily.csv", "newest_first.csv", "bad_rows.csv", "bad_rows_newest.csv"):
        for method in METHODS:
            for period in PERIODS:
                precision = PRECISIONS[(METHODS.index(method) + PERIODS.index(period)) % 3]
                args = ["--csv", history, "--method", method, "--precision", precision]
                if period:
                    args += ["--period", period]
                runs.append(args)
    for history in ("hourly.csv", "hourly_newest.csv"):
        for method in METHODS:
            for day_start in (None, "17:00", "00:30"):
                for period in ("day", "week", "month"):
                    args = ["--csv", history, "--method", method, "--period", period]
                    if day_start:
                        args += ["--day-start", day_start]
                    runs.append(args)
    for history in ("two_decimals.csv", "terminal.csv", "dashes_crlf_bom.csv", "compact_dates.csv",
                    "named_months.csv", "reordered_tab.csv", "no_open.csv", "no_date.csv", "neither.csv",
                    "empty.csv", "header_only.csv", "long_line.csv", "too_long.csv", "open_quote_in_volume.csv", "missing.csv"):
        for method in METHODS:
            for precision in PRECISIONS:
                runs.append(["--csv", history, "--method", method, "--precision", precision])
            runs.append(["--csv", history, "--method", method, "--period", "week"])
    for history in ("daily.csv", "hourly.csv", "bad_rows.csv", "newest_first.csv", "hourly_newest.csv",
                    "dashes_crlf_bom.csv", "terminal.csv"):
        for method in METHODS:
            for period in ("day", "week", "month", "year"):
                runs.append(["--csv", history, "--method", method, "--period", period, "--every-bar"])
        runs.append(["--csv", history, "--period", "day", "--day-start", "17:00", "--every-bar", "--precision", "2"])
    for history in ("daily.csv", "newest_first.csv", "bad_rows.csv", "hourly.csv", "two_decimals.csv",
                    "no_open.csv", "terminal.csv"):
        for method in METHODS:
            for period, sessions in ((None, None), ("week", "5"), ("month", "1"), ("day", "5000")):
                args = ["--csv", history, "--method", method, "--chart", "chart.svg"]
                if period:
                    args += ["--period", period]
                if sessions:
                    args += ["--chart-sessions", sessions]
                runs.append(args)
        runs.append(["--csv", history, "--chart", "-"])
        runs.append(["--csv", history, "--chart", "-", "--method", "woodie", "--period", "week"])
    # Standard input, and the one-day form.
    runs += [["--csv", "-", "--method", m] for m in METHODS]
    runs += [["--csv", "--period", "week"], ["--csv", "-", "--chart", "chart.svg"]]
    for prices in (["1.10453", "1.09390", "1.09424"], ["1.5", "1.2", "1.25", "1.3"], ["", "1", "1"],
                   ["abc", "1", "1"], ["1e308", "1e308", "1e308", "1e308"], ["--", "-1", "-2", "-1.5", "-1"],
                   ["109.50", "108.625", "109.25", "109"], ["1", "2"]):
        for method in METHODS:
            for precision in PRECISIONS + ("0", "3", "8"):
                runs.append(["--method", method, "--precision", precision, *prices])
    runs += [["--help"], ["--version"], ["--help", "--method", "nope"], ["--method"], ["--precision", "9"],
             ["--period", "day"], ["--csv", "daily.csv", "--day-start", "17:00"], ["--csv", "x", "--csv", "y"],
             ["--csv", ""], ["--every-bar", "--csv", "daily.csv"], ["--chart", "c.svg"], ["--chart-sessions", "5"],
             ["--csv", "daily.csv", "--chart", "c.svg", "--chart-sessions", "0"],
             ["--csv", "daily.csv", "--chart", "c.svg", "--chart-sessions", "5001"],
             ["--csv", "daily.csv", "--chart", "a.svg", "--chart", "b.svg"], ["--csv", "daily.csv", "--chart", ""],
             ["--csv", "daily.csv", "--period", "week", "--every-bar", "--chart", "c.svg"],
             ["--csv", "daily.csv", "1", "2", "3"], ["--unknown\x1b"], ["--period", "fortnight", "--csv", "daily.csv"],
             ["--day-start", "24:00", "--period", "day", "--csv", "daily.csv"],
             ["--csv", "daily.csv", "--chart", "no/such/dir/chart.svg"]]
    named = []
    for args in runs:
        stdin = None
        if "--csv" in args:
            value = args[args.index("--csv") + 1] if args.index("--csv") + 1 < len(args) else "-"
            if value == "-" or value.startswith("--"):
                stdin = "daily.csv" if "--chart" not in args else "bad_rows.csv"
        named.append((" ".join(args), args, stdin))
    return named


def run(program, args, stdin, scratch):
    chart = os.path.join(scratch, "chart.svg")
    if os.path.exists(chart):
        os.remove(chart)
    command = ["wine", program] if program.endswith(".exe") else [program]
    source = open(os.path.join(scratch, stdin), "rb") if stdin else None
    try:
        done = subprocess.run(command + args, stdin=source or subprocess.DEVNULL, capture_output=True,
                              cwd=scratch, timeout=120)
    finally:
        if source:
            source.close()
    chart_bytes = None
    if os.path.exists(chart):
        with open(chart, "rb") as f:
            chart_bytes = f.read()
    return done.returncode, done.stdout, done.stderr, chart_bytes


def digest(data):
    return "-" if data is None else hashlib.sha256(data).hexdigest()[:16]


def line_of(name, outcome):
    status, out, err, chart = outcome
    return f"{status} {digest(out)} {digest(err)} {digest(chart)} {name!r}"


def first_difference(a, b):
    for number, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), 1):
        if x != y:
            return f"line {number}: {x[:200]!r} against {y[:200]!r}"
    return f"lengths {len(a)} and {len(b)}"


def main():
    program = os.path.realpath(sys.argv[1])
    scratch = tempfile.mkdtemp()
    try:
        for name, data in histories().items():
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(data)
        runs = cases(histories())
        if sys.argv[2] == "--against":
            other = os.path.realpath(sys.argv[3])
            differ = 0
            for name, args, stdin in runs:
                mine, theirs = run(program, args, stdin, scratch), run(other, args, stdin, scratch)
                for what, a, b in zip(("status", "stdout", "stderr", "chart"), mine, theirs):
                    if a != b:
                        differ += 1
                        shown = first_difference(a, b) if isinstance(a, bytes) and isinstance(b, bytes) else f"{a} against {b}"
                        print(f"FAIL: {name!r}: {what} differs: {shown}")
            print(f"{len(runs)} runs, {differ} differences")
            return 1 if differ else 0
        lines = [line_of(name, run(program, args, stdin, scratch)) for name, args, stdin in runs]
        if len(sys.argv) > 3 and sys.argv[3] == "--record":
            with open(sys.argv[2], "w") as f:
                f.write("# status, then digests of stdout, stderr and the chart file: tests/cli/differential_test.py\n")
                f.write("\n".join(lines) + "\n")
            print(f"recorded {len(lines)} runs")
            return 0
        with open(sys.argv[2]) as f:
            expected = [line.rstrip("\n") for line in f if not line.startswith("#")]
        failures = 0
        for want, got in zip(expected, lines):
            if want != got:
                failures += 1
                print(f"FAIL: expected {want}\n      got      {got}")
        if len(expected) != len(lines):
            failures += 1
            print(f"FAIL: {len(expected)} runs recorded, {len(lines)} made")
        print(f"{len(lines)} runs, {failures} differ from the record")
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


sys.exit(main())
