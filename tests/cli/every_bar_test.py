#!/usr/bin/env python3
"""kestrune-levels --period P --every-bar: a table of small histories with
the whole output written out, then a join over generated histories and the
period fixtures: on every bar the levels must be those of --period's row
for the period before the bar's own, that period told here by Python's
calendar.

Usage: every_bar_test.py KESTRUNE_LEVELS FIXTURES
"""
import os
import random
import subprocess
import sys
from datetime import date, datetime, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levels_oracle import period_of, read_date, read_time  # noqa: E402

LEVELS, FIXTURES = sys.argv[1], sys.argv[2]
H = "date,time,open,high,low,close\n"
CPR = "P,BC,TC,Status"
NONE = ",,,,"
# cpr levels of a period with high 1.5, low 1.2, close 1.2 (P = 3.9 / 3),
# and of one with high 1.6, low 1.3, close 1.5 (P = 4.4 / 3).
A = ",1.3,1.35,1.25,Close < Pivot Point"
B = ",1.4667,1.45,1.4833,Close > Pivot Point"
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def run(text, options):
    done = subprocess.run([LEVELS, *options, "--csv"], input=text.encode("latin-1"), capture_output=True)
    return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")


def lines(*rows):
    return "".join(row + "\n" for row in rows)


# Bars whose periods make A and then B.
DAY_A = ["2024.01.02,00:00,1.3,1.5,1.3,1.4", "2024.01.02,00:01,1.4,1.45,1.2,1.2"]
DAY_B = ["2024.01.03,00:00,1.4,1.6,1.4,1.5", "2024.01.03,00:01,1.5,1.55,1.3,1.5"]
FLAT = "2024.01.04,00:00,1.5,1.5,1.5,1.5"
BIG = "1" + "0" * 308  # high + low + close past the largest double

TABLE = [
    ("two days of 1-minute bars and a partial third", H + lines(*DAY_A, *DAY_B, FLAT), ["--period", "day"], 0,
     lines(H.strip() + "," + CPR, *(r + NONE for r in DAY_A), *(r + A for r in DAY_B), FLAT + B), ""),
    ("Monday takes Friday's levels",
     H + lines("2024.01.05,00:00,1.3,1.5,1.2,1.2", "2024.01.08,00:00,1.4,1.6,1.3,1.5", "2024.01.09,00:00,1,1,1,1"),
     ["--period", "day"], 0,
     lines(H.strip() + "," + CPR, "2024.01.05,00:00,1.3,1.5,1.2,1.2" + NONE, "2024.01.08,00:00,1.4,1.6,1.3,1.5" + A,
           "2024.01.09,00:00,1,1,1,1" + B), ""),
    ("weeks of daily bars: after a holiday week, the last trading week's",
     H + lines("2023.12.18,00:00,1.3,1.5,1.3,1.4", "2023.12.22,00:00,1.4,1.45,1.2,1.2",
               "2024.01.02,00:00,1.4,1.6,1.4,1.5", "2024.01.05,00:00,1.5,1.55,1.3,1.5", "2024.01.08,00:00,1,1,1,1"),
     ["--period", "week"], 0,
     lines(H.strip() + "," + CPR, "2023.12.18,00:00,1.3,1.5,1.3,1.4" + NONE, "2023.12.22,00:00,1.4,1.45,1.2,1.2" + NONE,
           "2024.01.02,00:00,1.4,1.6,1.4,1.5" + A, "2024.01.05,00:00,1.5,1.55,1.3,1.5" + A,
           "2024.01.08,00:00,1,1,1,1" + B), ""),
    ("a Sunday session opens the new week",
     H + lines("2024.01.05,00:00,1.3,1.5,1.2,1.2", "2024.01.07,00:00,1.4,1.6,1.3,1.5", "2024.01.08,00:00,1,1,1,1"),
     ["--period", "week"], 0,
     lines(H.strip() + "," + CPR, "2024.01.05,00:00,1.3,1.5,1.2,1.2" + NONE, "2024.01.07,00:00,1.4,1.6,1.3,1.5" + A,
           "2024.01.08,00:00,1,1,1,1" + A),
     # The first week's levels, in force on the whole second, come of a
     # Friday alone: said, as with --period alone.
     "kestrune-levels: the first period, 2024-W01, is not complete\n"),
    ("--day-start 17:00: the evening bars are the next day's",
     H + lines("2024.01.02,16:00,1.3,1.5,1.2,1.2", "2024.01.02,17:00,1.4,1.6,1.4,1.5", "2024.01.03,10:00,1.5,1.55,1.3,1.5",
               "2024.01.03,17:00,1,1,1,1"),
     ["--period", "day", "--day-start", "17:00"], 0,
     lines(H.strip() + "," + CPR, "2024.01.02,16:00,1.3,1.5,1.2,1.2" + NONE, "2024.01.02,17:00,1.4,1.6,1.4,1.5" + A,
           "2024.01.03,10:00,1.5,1.55,1.3,1.5" + A, "2024.01.03,17:00,1,1,1,1" + B), ""),
    ("newest first is refused, nothing written", H + lines(FLAT, *reversed(DAY_B), *reversed(DAY_A)),
     ["--period", "day"], 2, "",
     "kestrune-levels: --every-bar needs the history oldest first, and this one runs newest first: "
     "put its rows in the order of time, the header staying on top\n"),
    ("days oldest first, bars within a day newest first: refused", H + lines(*reversed(DAY_A), *reversed(DAY_B)),
     ["--period", "day"], 2, "",
     "kestrune-levels: --every-bar needs the history oldest first, and within a day this one's rows run newest "
     "first: put its rows in the order of time, the header staying on top\n"),
    ("extra columns and quoted fields come out as they went in, quoted as CSV needs",
     'Date;Time;Open;High;Low;Close;Note;"Vol, ticks"\n'
     '2024.01.02;00:00;1.3;1.5;1.2;1.2;"said ""hi""; left";5\n'
     '2024.01.03;00:00;1.4;1.6;1.3;1.5;"a, b\nc";\n'
     '2024.01.04;00:00;1.5;1.5;1.5;1.5;plain\n',
     ["--period", "day"], 0,
     'Date,Time,Open,High,Low,Close,Note,"Vol, ticks",' + CPR + "\n"
     '2024.01.02,00:00,1.3,1.5,1.2,1.2,"said ""hi""; left",5' + NONE + "\n"
     '2024.01.03,00:00,1.4,1.6,1.3,1.5,"a, b\nc",' + A + "\n"
     '2024.01.04,00:00,1.5,1.5,1.5,1.5,plain,' + B + "\n", ""),
    ("no header: the export layout's names; a row without volume",
     lines("2024.01.02,00:00,1.3,1.5,1.2,1.2,10", "2024.01.03,00:00,1.4,1.6,1.3,1.5"), ["--period", "day"], 0,
     lines("date,time,open,high,low,close,volume," + CPR, "2024.01.02,00:00,1.3,1.5,1.2,1.2,10" + NONE,
           "2024.01.03,00:00,1.4,1.6,1.3,1.5," + A), ""),
    ("bad rows are reported and not written",
     H + lines(DAY_A[0], "2024.01.02,00:02,1.4,x,1.2,1.2", "2024.01.02,00:03,1.4,1.45,1.2,1.2,9",
               "2024.01.01,00:00,1,1,1,1", DAY_A[1], *DAY_B),
     ["--period", "day"], 1,
     lines(H.strip() + "," + CPR, DAY_A[0] + NONE, DAY_A[1] + NONE, *(r + A for r in DAY_B)),
     "3: 'x' in the high column is not a price\n4: too many fields: 7 of 6\n"
     "5: '2024.01.01' is out of order: the history runs oldest first\n"),
    ("levels that overflow leave the next period's bars empty, said once",
     H + lines(f"2024.01.02,00:00,1,{BIG},1,1", f"2024.01.02,00:01,1,1,1,{BIG}", *DAY_B, FLAT), ["--period", "day"], 1,
     lines(H.strip() + "," + CPR, f"2024.01.02,00:00,1,{BIG},1,1" + NONE, f"2024.01.02,00:01,1,1,1,{BIG}" + NONE,
           *(r + NONE for r in DAY_B), FLAT + B),
     "2: prices too large to calculate: the bars of 2024-01-03 have no levels\n"),
    # Woodie: (H + L + 2 O) / 4 with O the open of the period the levels
    # are for: (1.5 + 1.2 + 2 * 1.4) / 4 = 1.375, above the close 1.2.
    ("woodie takes the open of the bar's own period", H + lines(*DAY_A, *DAY_B),
     ["--period", "day", "--method", "woodie", "--precision", "2"], 0,
     lines(H.strip() + ",P,S1,S2,S3,S4,R1,R2,R3,R4,Status", *(r + ",,,,,,,,,," for r in DAY_A),
           *(r + ",1.38,1.25,1.08,0.95,0.65,1.55,1.68,1.85,2.15,Close < Pivot Point" for r in DAY_B)), ""),
]


def check_table():
    for what, text, options, status, output, reports in TABLE:
        method = [] if "--method" in options else ["--method", "cpr"]
        got_status, out, err = run(text, [*options, *method, "--every-bar"])
        if (got_status, out, err) != (status, output, reports):
            fail(f"{what}: exited {got_status} (expected {status})\n--- output\n{out}--- expected\n{output}"
                 f"--- reports\n{err}--- expected\n{reports}")


def csv_rows(text):
    """Records of RFC 4180 CSV (no quoted line breaks needed here)."""
    return [line.split(",") for line in text.splitlines()]


def session_of(fields, day_start):
    day = read_date(fields[0])
    seconds = read_time(fields[1])
    return day + timedelta(days=1) if day_start and seconds >= day_start else day


def join(text, method, period, day_start_text, what):
    """Every bar's levels against --period's rows: those of the period before."""
    options = ["--method", method, "--period", period] + (["--day-start", day_start_text] if day_start_text else [])
    status, by_period, _ = run(text, options)
    every_status, every_bar, err = run(text, options + ["--every-bar"])
    if status != every_status or every_status not in (0, 1):
        fail(f"{what}: exited {every_status}, --period {status}: {err}")
        return
    day_start = read_time(day_start_text) if day_start_text else 0
    period_levels = {row[2]: row[3:] for row in csv_rows(by_period)[1:]}
    header, *bars = csv_rows(every_bar)
    width = len(csv_rows(by_period)[0]) - 3
    labels_seen, current, in_force = [], None, None
    for bar in bars:
        label = period_of(period, session_of(bar, day_start))[1]
        if label != current:
            in_force = period_levels.get(current) if current else None
            labels_seen.append(label)
            current = label
        expected = in_force if in_force is not None else [""] * width
        if bar[len(header) - width:] != expected:
            fail(f"{what}: {bar[:2]} in {label} has {bar[len(header) - width:]}, expected {expected}")
            return
    if not any(bar[len(header) - width:] != [""] * width for bar in bars):
        fail(f"{what}: no bar has levels")
    if len(bars) != text.count("\n") - 1:
        fail(f"{what}: {len(bars)} bars written of {text.count(chr(10)) - 1}")
    if labels_seen and list(period_levels)[:len(labels_seen) - 1] != labels_seen[:-1]:
        fail(f"{what}: periods {labels_seen[:5]}..., --period has {list(period_levels)[:5]}...")


def generated(seed, start, days, bars_a_day, step_minutes):
    """A random walk with weekends and one holiday week missing."""
    rng = random.Random(seed)
    price, out = 1.1, [H]
    holiday = start + timedelta(days=days // 2)
    for d in range(days):
        day = start + timedelta(days=d)
        if day.weekday() == 5 or holiday <= day < holiday + timedelta(days=9):
            continue
        for i in range(bars_a_day if day.weekday() != 6 else bars_a_day // 4):
            moment = datetime(day.year, day.month, day.day) + timedelta(minutes=i * step_minutes)
            o = price
            c = max(0.5, o + rng.gauss(0, 0.002))
            h, l = max(o, c) + rng.random() * 0.001, min(o, c) - rng.random() * 0.001
            price = c
            two = rng.random() < 0.1
            form = "{:.2f}" if two else "{:.5f}"
            out.append(f"{moment:%Y.%m.%d,%H:%M}," + ",".join(form.format(x) for x in (o, h, l, c)) + "\n")
    return "".join(out)


def fixture(name):
    with open(os.path.join(FIXTURES, name)) as f:
        return "date,time,open,high,low,close,volume\n" + f.read()


def check_joins():
    minutes = generated(1, date(2024, 1, 1), 12, 96, 15)
    days = generated(2, date(2023, 10, 2), 200, 1, 1)
    for method in ("classic", "fibonacci", "woodie", "demark", "cpr"):
        join(minutes, method, "day", None, f"{method} days of 15-minute bars")
        join(minutes, method, "day", "17:00", f"{method} days from 17:00")
        join(days, method, "day", None, f"{method} daily bars, Monday after Friday")
        join(days, method, "week", None, f"{method} weeks of daily bars, a holiday week")
        join(days, method, "month", None, f"{method} months")
    hourly, daily = fixture("hourly.csv"), fixture("daily_sundays.csv")
    for period, start in (("day", None), ("day", "17:00"), ("week", "17:00")):
        join(hourly, "classic", period, start, f"hourly.csv --period {period} --day-start {start}")
    for period in ("week", "month", "quarter", "year"):
        join(daily, "classic", period, None, f"daily_sundays.csv --period {period}")


def check_usage():
    for args in (["--every-bar", "--csv", "-"], ["--every-bar", "1.2", "1.1", "1.15"]):
        got = subprocess.run([LEVELS, *args], input=b"", capture_output=True)
        if got.returncode != 64:
            fail(f"{args}: exited {got.returncode}, expected 64")
    if b"--every-bar" not in subprocess.run([LEVELS, "--help"], capture_output=True).stdout:
        fail("--help does not tell of --every-bar")


def main():
    check_table()
    check_joins()
    check_usage()
    if not failures:
        print("kestrune-levels --every-bar: all passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
