#!/usr/bin/env python3
"""An independent reckoning of kestrune-levels' batch output, for the tests.

Python's floats are the same IEEE doubles, its round() goes to even on the
exact value and its '.15g' rounds the exact value to 15 digits, so the
window's number rules can be followed here step by step.

Usage: levels_oracle.py METHOD PRECISION [--period P] [--day-start HH:MM] [--no-time]
           < bars (date,time,open,high,low,close; no time field with --no-time)

With --period the bars are grouped into periods here by Python's own
calendar (datetime), the history may run either way, and the line numbers
of rows that must be refused go to stderr, one a line.
"""
import sys
from datetime import date, datetime, timedelta


def number_to_text(x):
    if x == 0:
        return "0"
    digits, _, power = format(abs(x), ".14e").partition("e")
    mantissa = digits.replace(".", "").rstrip("0") or "0"
    e = int(power)
    if -4 <= e <= 14:
        if e < 0:
            body = "0." + "0" * (-e - 1) + mantissa
        elif len(mantissa) <= e + 1:
            body = mantissa + "0" * (e + 1 - len(mantissa))
        else:
            body = mantissa[: e + 1] + "." + mantissa[e + 1:]
    else:
        body = mantissa[0] + ("." + mantissa[1:] if len(mantissa) > 1 else "") + \
            "E" + ("-" if e < 0 else "+") + f"{abs(e):02d}"
    return ("-" if x < 0 else "") + body


def text_to_number(text):
    return float(text)  # the fixtures hold plain decimals only


def round_to(x, places):
    scale = 10.0 ** places
    rounded = round(x * scale) / scale
    return 0.0 if rounded == 0 else rounded


def precision_of(close, forced):
    if forced != "auto":
        return int(forced)
    text = number_to_text(close)
    return 2 if text[-3:][0] == "." else 4


def pivot(h, l, c):
    return text_to_number(number_to_text((h + l) + c)) / 3


def classic(o, h, l, c):
    p = pivot(h, l, c)
    s1, r1 = 2 * p - h, 2 * p - l
    m = [1.1 / 12, 1.1 / 6, 1.1 / 4, 1.1 / 2]
    rng = h - l
    return p, [p, s1, p - (r1 - s1), l - 2 * (h - p), r1, p + (r1 - s1), h + 2 * (p - l)] + \
        [rng * k + c for k in m] + [c - rng * k for k in m]


def fibonacci(o, h, l, c):
    p = pivot(h, l, c)
    r = h - l
    return p, [p, p - 0.382 * r, p - 0.618 * r, p - r, p + 0.382 * r, p + 0.618 * r, p + r]


def woodie(o, h, l, c):
    p = ((h + l) + 2 * o) / 4
    r = h - l
    r3, s3 = h + 2 * (p - l), l - 2 * (h - p)
    return p, [p, 2 * p - h, p - r, s3, s3 - r, 2 * p - l, p + r, r3, r3 + r]


def demark(o, h, l, c):
    if c < o:
        x = (h + 2 * l) + c
    elif c > o:
        x = (2 * h + l) + c
    else:
        x = (h + l) + 2 * c
    p = x / 4
    return p, [p, x / 2 - h, x / 2 - l]


def cpr(o, h, l, c):
    p = pivot(h, l, c)
    bc = (h + l) / 2
    return p, [p, bc, 2 * p - bc]


METHODS = {"classic": classic, "fibonacci": fibonacci, "woodie": woodie, "demark": demark, "cpr": cpr}


def level_text(x, places):
    """Positional, trailing zeros dropped, while the scaled whole number has
    at most 15 digits; beyond that the number rule's text."""
    rounded = round_to(x, places)
    if abs(round(x * 10.0 ** places)) >= 1e15:
        return number_to_text(rounded)
    text = f"{rounded:.{places}f}"
    text = text.rstrip("0").rstrip(".") if "." in text else text
    return "0" if text in ("-0", "") else text


def row(method, forced, stamp, o, h, l, c):
    p, levels = METHODS[method](o, h, l, c)
    places = precision_of(c, forced)
    status = "Close > Pivot Point" if c > p else "Close < Pivot Point" if c < p else "Close = Pivot Point"
    return ",".join(stamp + [level_text(v, places) for v in levels] + [status])


DATE_FORMS = ["%Y.%m.%d", "%Y-%m-%d", "%Y/%m/%d", "%Y%m%d", "%d-%b-%y", "%d-%b-%Y"]


def read_date(text):
    for form in DATE_FORMS:
        try:
            return datetime.strptime(text, form).date()
        except ValueError:
            pass
    return None


def read_time(text):
    for form in ("%H:%M", "%H:%M:%S"):
        try:
            t = datetime.strptime(text, form)
            return t.hour * 3600 + t.minute * 60 + t.second
        except ValueError:
            pass
    return None


def period_of(period, day):
    """The key and the label of the period holding `day`."""
    if period == "day":
        return day, f"{day.year:04d}-{day.month:02d}-{day.day:02d}"
    if period == "week":
        sunday = day - timedelta(days=(day.weekday() + 1) % 7)
        year, week, _ = (sunday + timedelta(days=1)).isocalendar()
        return sunday, f"{year:04d}-W{week:02d}"
    if period == "month":
        return (day.year, day.month), f"{day.year:04d}-{day.month:02d}"
    if period == "quarter":
        q = (day.month - 1) // 3 + 1
        return (day.year, q), f"{day.year:04d}-Q{q}"
    return day.year, f"{day.year:04d}"


JUDGING_ROWS, JUDGING_STEPS = 16384, 31


def by_most(forward, backward, first, otherwise):
    if forward != backward:
        return 1 if forward > backward else -1
    return first or otherwise


def sessions(bars, day_start, has_time):
    """The rows that are taken, oldest first in time, each with its day;
    the line numbers of the others. The order is the way most steps go
    among the first rows: from day to day, and in time within a day."""
    read, refused = [], []
    for line, fields in bars:
        day = read_date(fields[0])
        seconds = read_time(fields[1]) if has_time else 0
        if day is None or seconds is None:
            refused.append(line)
            read.append(None)
            continue
        moment = datetime(day.year, day.month, day.day) + timedelta(seconds=seconds)
        if day_start and seconds >= day_start:
            if day == date(9999, 12, 31):
                refused.append(line)
                read.append(None)
                continue
            day += timedelta(days=1)
        read.append((line, day, moment, fields))
    steps = {"days": [0, 0, 0], "times": [0, 0, 0]}  # forward, backward, first
    last = None
    for count, row in enumerate(read, 1):
        if row is not None:
            if last is not None and (row[1] != last[1] or row[2] != last[2]):
                kind = "days" if row[1] != last[1] else "times"
                step = 1 if (row[1], row[2]) > (last[1], last[2]) else -1
                steps[kind][0 if step > 0 else 1] += 1
                steps[kind][2] = steps[kind][2] or step
            last = row
        if count >= JUDGING_ROWS or steps["days"][0] + steps["days"][1] >= JUDGING_STEPS:
            break
    days = by_most(*steps["days"], 1)
    within = by_most(*steps["times"], days)
    taken, last = [], None
    for row in read:
        if row is None:
            continue
        line, day, moment, fields = row
        if last is not None:
            if day != last[1] and (1 if day > last[1] else -1) != days:
                refused.append(line)
                continue
            if day == last[1] and moment != last[2] and (1 if moment > last[2] else -1) != within:
                refused.append(line)
                continue
        last = row
        taken.append(row)
    order = sorted(range(len(taken)), key=lambda i: (taken[i][2], i if within > 0 else -i))
    return [(taken[i][1], taken[i][3]) for i in order], sorted(refused)


def period_rows(method, forced, period, bars, day_start, has_time):
    taken, refused = sessions(bars, day_start, has_time)
    periods = []  # [key, label, first fields, open, high, low, close]
    for day, f in taken:
        o, h, l, c = (text_to_number(t) for t in (f[2:6] if has_time else f[1:5]))
        key, label = period_of(period, day)
        if periods and periods[-1][0] == key:
            p = periods[-1]
            p[4], p[5], p[6] = max(p[4], h), min(p[5], l), c
        else:
            periods.append([key, label, f, o, h, l, c])
    out = []
    for i, (_, label, first, o, h, l, c) in enumerate(periods):
        if method == "woodie":
            if i + 1 == len(periods):
                break
            o = periods[i + 1][3]
        stamp = [first[0]] + ([first[1]] if has_time else []) + ([label] if label else [])
        out.append(row(method, forced, stamp, o, h, l, c))
    return out, refused


def main():
    method, forced = sys.argv[1], sys.argv[2]
    options = sys.argv[3:]
    has_time = "--no-time" not in options
    period = options[options.index("--period") + 1] if "--period" in options else None
    day_start = read_time(options[options.index("--day-start") + 1]) if "--day-start" in options else 0
    bars = [(n, line.strip().split(",")) for n, line in enumerate(sys.stdin, 1) if line.strip()]
    if period:
        rows, refused = period_rows(method, forced, period, bars, day_start, has_time)
        print("\n".join(rows))
        print("\n".join(str(n) for n in refused), file=sys.stderr)
        return
    bars = [f for _, f in bars]
    for i, (date, time, o, h, l, c) in enumerate(bars):
        values = [text_to_number(t) for t in (o, h, l, c)]
        if method == "woodie":
            if i + 1 == len(bars):
                break
            values[0] = text_to_number(bars[i + 1][2])
        print(row(method, forced, [date, time], *values))


if __name__ == "__main__":
    main()
