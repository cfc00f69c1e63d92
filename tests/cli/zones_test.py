#!/usr/bin/env python3
"""kestrune-levels --tz and --session-tz: UTC bars of 2024 (and of the
days around it) against the same bars rewritten in the session's clock,
the rewrite made by Python's zoneinfo from the system's zone files; then
the same bars written with their own offset (ISO 8601 with Z or New
York's own -05:00/-04:00) or as unix time, placed by it; the skipped and
the repeated hour, unknown zones, the notes on a first period begun late
and on weekend stubs (with --every-bar too), and sessions newest first.

Usage: zones_test.py PROGRAM [--against OTHER]
A PROGRAM ending in .exe runs under `wine` (WINEPREFIX set by the caller);
with --against, every run's status, stdout and stderr must also be
OTHER's, byte for byte (the Windows build against the Linux one). Not the
chart's: some of its coordinates come out a hundredth apart on Windows,
zones or none (the scale's arithmetic, not the zones), which the chart's
own tests are for."""
import os
import random
import re
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

PROGRAM = sys.argv[1]
AGAINST = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--against" else None


def command_of(program):
    return ["wine", program] if program.endswith(".exe") else [program]
NY, LONDON = ZoneInfo("America/New_York"), ZoneInfo("Europe/London")
SERVER = "<+02>-2<+03>,M3.2.0/9,M11.1.0/9"
H = "date,time,open,high,low,close\n"
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def run_one(program, text, options, chart):
    args = [*command_of(program), *options, "--csv"]
    if chart:
        args += ["--chart", chart]
    done = subprocess.run(args, input=text.encode(), capture_output=True)
    chart_bytes = open(chart, "rb").read() if chart and os.path.exists(chart) else b""
    return done.returncode, done.stdout, done.stderr, chart_bytes


def run(text, *options, chart=None):
    status, out, err, chart_bytes = run_one(PROGRAM, text, options, chart)
    if AGAINST:
        theirs = run_one(AGAINST, text, options, chart + ".other" if chart else None)
        if (status, out, err) != theirs[:3]:
            fail(f"{' '.join(options)}: not the same bytes as {AGAINST}: status {status} and {theirs[0]}, "
                 f"stderr {err[:200]!r} and {theirs[2][:200]!r}")
    return status, out.decode(), err.decode()


def market_bars(start, end, step, opens, closes):
    """Bars of a week that opens on Sunday `opens` and closes on Friday
    `closes` (local hours of `market`), as (UTC moment, prices)."""
    rng = random.Random(2024)
    price, moment, bars = 1.1, start, []
    while moment < end:
        local = moments_clock(moment)
        minute = local.weekday() * 1440 + local.hour * 60 + local.minute  # Monday 0
        if not (4 * 1440 + closes * 60 <= minute < 6 * 1440 + opens * 60):
            close = max(0.5, price + rng.gauss(0, 0.0005))
            high, low = max(price, close) + rng.random() * 0.0003, min(price, close) - rng.random() * 0.0003
            bars.append((moment, f"{price:.5f}", f"{high:.5f}", f"{low:.5f}", f"{close:.5f}"))
            price = close
        moment += step
    return bars


def moments_clock(moment):
    return moment.astimezone(NY)


def written(bars, clock):
    return H + "".join(f"{clock(m):%Y.%m.%d,%H:%M}," + ",".join(prices) + "\n" for m, *prices in bars)


def after_dates(output, fields=2):
    return [line.split(",", fields)[fields] for line in output.splitlines()]


def server(moment):
    return moment.astimezone(timezone(timedelta(hours=3 if moment.astimezone(NY).dst() else 2)))


def in_zone(zone):
    return lambda moment: moment.astimezone(zone)


UTC, PLUS2 = timezone.utc, timezone(timedelta(hours=2))
# The forex week, Sunday 17:00 to Friday 17:00 New York, in 15-minute bars.
forex = market_bars(datetime(2023, 12, 29, tzinfo=UTC), datetime(2025, 1, 4, tzinfo=UTC), timedelta(minutes=15), 17, 17)
files = {name: written(forex, clock) for name, clock in
         {"UTC": in_zone(UTC), "New York": in_zone(NY), "server": server, "+02:00": in_zone(PLUS2)}.items()}
to_new_york = ["--session-tz", "America/New_York", "--day-start", "17:00"]
SAME_AS_NEW_YORK = [
    ("UTC", ["--tz", "UTC", *to_new_york]),
    ("+02:00", ["--tz", "+02:00", *to_new_york]),
    ("server", ["--tz", SERVER, *to_new_york]),
    ("server", ["--tz", SERVER]),
    ("server", []),
]
with tempfile.TemporaryDirectory() as scratch:
    for period in ["day", "week", "month", "quarter", "year"]:
        want_chart = os.path.join(scratch, "want.svg")
        status, want, _ = run(files["New York"], "--period", period, "--day-start", "17:00", chart=want_chart)
        if status != 0:
            fail(f"{period}: the New York rewrite: status {status}")
            continue
        for name, options in SAME_AS_NEW_YORK:
            chart = os.path.join(scratch, "got.svg")
            status, got, err = run(files[name], "--period", period, *options, chart=chart)
            what = f"--period {period} {' '.join(options)} on the {name} bars"
            if status != 0 or after_dates(got) != after_dates(want):
                fail(f"{what}: status {status}, {err[:300]!r}")
            # The chart: the same candles and levels, but for the tooltips,
            # which quote the dates and times as written, and the date axis,
            # labelled from those texts.
            untitled = [re.sub(r">\s+<", "><", re.sub(r'<title>[^<]*</title>|<text class="date-label"[^>]*>[^<]*</text>|'
                                                       r'<line [^>]*y1="560" y2="564"[^>]*/>', "", open(path).read()))
                        for path in (chart, want_chart)]
            if untitled[0] != untitled[1]:
                fail(f"{what}: the chart is not the New York rewrite's")
        status, want, _ = run(files["New York"], "--period", period, "--day-start", "17:00", "--every-bar")
        status_utc, got, err = run(files["UTC"], "--period", period, "--tz", "UTC", *to_new_york, "--every-bar")
        if status_utc != 0 or after_dates(got, 6) != after_dates(want, 6):
            fail(f"--period {period} --every-bar on UTC bars: status {status_utc}, {err[:300]!r}")

    # Times that carry their own zone, placed by it: with --session-tz in
    # New York's clock, as the New York rewrite; with none, as written (New
    # York's own offsets) or in UTC (unix time, Z), as the UTC file.
    T = "time,open,high,low,close\n"
    def one_field(clock):
        return T + "".join(f"{clock(m)}," + ",".join(prices) + "\n" for m, *prices in forex)
    own = {"Z": one_field(lambda m: f"{m:%Y-%m-%dT%H:%M:%S}Z"),
           "New York's offsets": one_field(lambda m: m.astimezone(NY).isoformat()),
           "unix seconds": one_field(lambda m: str(int(m.timestamp()))),
           "unix milliseconds": one_field(lambda m: str(int(m.timestamp()) * 1000))}
    for period in ["day", "week", "month"]:
        _, want, _ = run(files["New York"], "--period", period, "--day-start", "17:00")
        _, want_utc, _ = run(files["UTC"], "--period", period)
        for name, text in own.items():
            status, got, err = run(text, "--period", period, *to_new_york)
            if status != 0 or after_dates(got, 1) != after_dates(want) or "--tz" in err:
                fail(f"--period {period} {' '.join(to_new_york)} on {name}: status {status}, {err[:300]!r}")
            new_york = name == "New York's offsets"
            status, got, err = run(text, "--period", period, *(["--day-start", "17:00"] if new_york else []))
            as_written = want if new_york else want_utc
            if status != 0 or after_dates(got, 1) != after_dates(as_written):
                fail(f"--period {period} on {name}, no zone given: status {status}, {err[:300]!r}")
    # --tz is for times written without a zone: not used for these, said once.
    _, want, _ = run(own["Z"], "--period", "day", *to_new_york)
    status, got, err = run(own["Z"], "--period", "day", "--tz", "Asia/Tokyo", *to_new_york)
    tz_note = ("kestrune-levels: --tz 'Asia/Tokyo' is for times written without an offset from UTC, and is not used "
               "for those that carry one (line 2: '2023-12-29T00:00:00Z'): they are placed by their own offset, "
               "their sessions reckoned in --session-tz\n")
    if status != 0 or got != want or not err.endswith(tz_note) or err.count("--tz") != 1:
        fail(f"--tz with times of their own zone: status {status}, {err[-400:]!r}")
    status, got, err = run(own["unix seconds"], "--period", "day", "--tz", "America/New_York")
    if status != 0 or after_dates(got, 1) != after_dates(run(files["UTC"], "--period", "day")[1]) or \
            "their sessions are reckoned on the clock they are written in (unix time: UTC)" not in err:
        fail(f"--tz alone with unix times: status {status}, {err[-400:]!r}")
    _, want, _ = run(files["New York"], "--period", "week", "--day-start", "17:00", "--every-bar")
    status, got, err = run(own["Z"], "--period", "week", *to_new_york, "--every-bar")
    if status != 0 or after_dates(got, 5) != after_dates(want, 6):
        fail(f"--every-bar on Z times with --session-tz: status {status}, {err[:300]!r}")

    # London: the European changes (31 March, 27 October) on a market open
    # from Monday 07:00 to Friday 17:00 London time, sessions from midnight.
    def london_clock(moment):
        return moment.astimezone(LONDON)
    moments_clock = london_clock  # noqa: F811 (the market's clock for market_bars)
    london = market_bars(datetime(2023, 12, 31, tzinfo=UTC), datetime(2025, 1, 2, tzinfo=UTC), timedelta(minutes=30),
                         24 + 7, 17)
    for period in ["day", "week", "month"]:
        _, want, _ = run(written(london, in_zone(LONDON)), "--period", period)
        status, got, err = run(written(london, in_zone(UTC)), "--period", period, "--tz", "UTC", "--session-tz",
                               "Europe/London")
        if status != 0 or after_dates(got) != after_dates(want):
            fail(f"--period {period}: UTC bars against London's: status {status}, {err[:300]!r}")

# The skipped hour, and the repeated one in both orders.
spring = H + "2024.03.10,01:30,1.1,1.2,1.0,1.1\n2024.03.10,02:30,1.1,1.2,1.0,1.1\n2024.03.10,03:30,1.1,1.2,1.0,1.1\n"
status, out, err = run(spring, "--period", "day", "--tz", "America/New_York")
if status != 1 or err != "3: '2024.03.10 02:30' does not exist in America/New_York: its clocks skip it\n":
    fail(f"the skipped hour: status {status}, {err!r}")
# New York's 3 November, hourly, UTC sessions from 06:00: the first pass of
# 01:00 (05:00 UTC) belongs to 3 November's session, the second (06:00 UTC)
# to the next.
autumn = ["2024.11.03,00:00,1.10,1.20,1.00,1.10", "2024.11.03,01:00,1.20,1.30,1.10,1.20",
          "2024.11.03,01:00,1.30,1.40,1.20,1.30", "2024.11.03,02:00,1.40,1.50,1.30,1.40"]
zones = ["--period", "day", "--tz", "America/New_York", "--session-tz", "UTC", "--day-start", "06:00"]
status, oldest, err = run(H + "\n".join(autumn) + "\n", *zones)
if status != 0 or [line.split(",")[:3] for line in oldest.splitlines()[1:]] != [
        ["2024.11.03", "00:00", "2024-11-03"], ["2024.11.03", "01:00", "2024-11-04"]]:
    fail(f"the repeated hour, oldest first: status {status}, {oldest!r} {err!r}")
status, newest, err = run(H + "\n".join(reversed(autumn)) + "\n", *zones)
if status != 0 or after_dates(newest) != after_dates(oldest):
    fail(f"the repeated hour, newest first: status {status}, {newest!r} {err!r}")
status, _, err = run(H + "\n".join(autumn[1:]) + "\n", *zones)
if status != 1 or not err.startswith("2: '2024.11.03 01:00' comes twice in America/New_York"):
    fail(f"the repeated hour with no row before it: status {status}, {err!r}")
# Told at its place among the other bad rows, though the rows are held
# back to judge the order.
status, _, err = run(H + "\n".join([autumn[1], "2024.11.03,01:00,x,1.4,1.2,1.3", autumn[3]]) + "\n", *zones)
if status != 1 or [line.split(":")[0] for line in err.splitlines()] != ["2", "3"] or "America/New_York" not in err:
    fail(f"the repeated hour's report at its place: status {status}, {err!r}")
# The same where the steps before tell the order: 01:30 after 02:30,
# oldest first, fits neither pass.
told = ["2024.11.03,00:00,1.1,1.2,1.0,1.1", "2024.11.03,00:30,1.1,1.2,1.0,1.1", "2024.11.03,02:30,1.1,1.2,1.0,1.1",
        "2024.11.03,01:30,1.1,1.2,1.0,1.1", "2024.11.03,03:00,1.1,x,1.0,1.1", "2024.11.03,03:30,1.1,1.2,1.0,1.1"]
status, _, err = run(H + "\n".join(told) + "\n", "--period", "day", "--tz", "America/New_York")
if status != 1 or err != ("5: '2024.11.03 01:30' comes twice in America/New_York, and the rows before it do not tell "
                          "which: its clocks go back over it\n6: 'x' in the high column is not a price\n"):
    fail(f"the repeated hour's report at its place, the order told: status {status}, {err!r}")

# Unknown zones.
for options in (["--tz", "Mars/Olympus"], ["--tz", "UTC", "--session-tz", "America/New_Yrok"], ["--tz", "+25:00"],
                ["--tz", "EST5EDT,M3.2.0"]):
    status, out, err = run(spring, "--period", "day", *options)
    name = options[-1]
    if status != 64 or f"unknown time zone '{name}'" not in err or out:
        fail(f"{options}: status {status}, {err!r}")
for options, words in ((["--tz", "UTC"], "--tz needs --period"), (["--session-tz", "UTC"], "--session-tz needs --period")):
    status, _, err = run(spring, *options)
    if status != 64 or words not in err:
        fail(f"{options}: status {status}, {err!r}")
# A session clock, and times written without a zone and no --tz to say
# theirs: the history is refused at its first such row, nothing written.
status, out, err = run(spring, "--period", "day", "--session-tz", "UTC")
if status != 2 or out or err != ("kestrune-levels: --session-tz needs --tz for times written without an offset from "
                                 "UTC (line 2: '2024.03.10 01:30'): give --tz with the clock they are written in\n"):
    fail(f"--session-tz without --tz on times of no zone: status {status}, {out!r} {err!r}")
# Written offsets across New York's fall back, no zone given: the second
# 01:00 (at -05:00) comes after the first in time, not out of order.
fall_back = ("time,open,high,low,close\n2024-11-03T00:30:00-04:00,1,2,0.5,1\n2024-11-03T01:30:00-04:00,1,3,0.5,1\n"
             "2024-11-03T01:10:00-05:00,1,2,0.5,1.5\n2024-11-04T02:00:00-05:00,1,2,0.5,1.5\n")
status, out, err = run(fall_back, "--period", "day")
if status != 0 or err or [line.split(",")[:3] for line in out.splitlines()[1:]] != [
        ["2024-11-03T00:30:00-04:00", "2024-11-03", "1.6667"], ["2024-11-04T02:00:00-05:00", "2024-11-04", "1.3333"]]:
    fail(f"written offsets across the fall back: status {status}, {out!r} {err!r}")

# A first period begun after its first weekday (the bars start on a
# Friday; they end on one, the week's last weekday), and a Sunday stub: UTC
# bars with --day-start 22:00 in summer, each Sunday's hour from 21:00 to
# 22:00 UTC a session of its own.
status, _, err = run(files["UTC"], "--period", "week")
notes = [line for line in err.splitlines() if "period" in line]
if notes != ["kestrune-levels: the first period, 2023-W52, is not complete"]:
    fail(f"the first and last periods: {err!r}")
status, _, err = run(files["UTC"], "--period", "day", "--day-start", "22:00")
stubs = re.findall(r"^kestrune-levels: the session (\S+), a Sunday, has 4 bars where a session usually has 96: ", err,
                   re.M)
if status != 0 or len(stubs) != len(err.splitlines()) or "2024-06-02" not in stubs or "2024-01-07" in stubs:
    fail(f"the Sunday stubs: status {status}, {err[:300]!r}")
status, _, err = run(files["UTC"], "--period", "day", "--tz", "UTC", *to_new_york)
if status != 0 or "the session" in err:
    fail(f"no Sunday stub in New York's sessions: {err[:300]!r}")
# The same notes with --every-bar, whose bars carry those levels.
for options in (["--period", "week"], ["--period", "day", "--day-start", "22:00"]):
    _, _, by_period = run(files["UTC"], *options)
    status, _, every_bar = run(files["UTC"], *options, "--every-bar")
    if status != 0 or every_bar != by_period or not every_bar:
        fail(f"{options} --every-bar: the notes of --period: status {status}, {every_bar[:300]!r}")

# Sessions newest first, each session's bars oldest first, with a day start.
sessions = {}
for line in files["New York"].splitlines()[1:]:
    date, time = line.split(",")[:2]
    day = datetime.strptime(date, "%Y.%m.%d") + timedelta(days=1 if time >= "17:00" else 0)
    sessions.setdefault(day, []).append(line)
by_sessions = H + "".join("\n".join(sessions[day]) + "\n" for day in sorted(sessions, reverse=True))
_, want, _ = run(files["New York"], "--period", "day", "--day-start", "17:00")
status, got, err = run(by_sessions, "--period", "day", "--day-start", "17:00")
if status != 0 or got != want:
    fail(f"sessions newest first, each session's bars oldest first: status {status}, {err[:300]!r}")

print(f"{len(failures)} failed" if failures else "zones: all cases passed")
sys.exit(1 if failures else 0)
