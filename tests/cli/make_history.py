#!/usr/bin/env python3
"""Writes a random walk of bars, Monday to Friday, with a header:
date,time,open,high,low,close,volume. Daily bars of a currency pair with 4
or 5 decimals; with `minutes`, 1-minute bars of a yen pair with 3, from a
Monday 22:00 on. The same seed gives the same history.

Usage: make_history.py BARS SEED [newest-first|minutes]"""
import random
import sys
from datetime import date, datetime, timedelta


def daily(bars, rng):
    day, close, rows = date(2023, 1, 2), 1.0850, []
    while len(rows) < bars:
        if day.weekday() < 5:
            open_ = close + rng.gauss(0, 0.0008)
            close = open_ + rng.gauss(0, 0.0045)
            high = max(open_, close) + abs(rng.gauss(0, 0.0025))
            low = min(open_, close) - abs(rng.gauss(0, 0.0025))
            decimals = rng.choice((4, 5))
            prices = ",".join(f"{p:.{decimals}f}" for p in (open_, high, low, close))
            rows.append(f"{day:%Y.%m.%d},00:00,{prices},{rng.randint(1000, 90000)}\n")
        day += timedelta(days=1)
    return rows


def minutes(bars, rng):
    moment, close, rows = datetime(2024, 3, 4, 22, 0), 151.25, []
    while len(rows) < bars:
        if moment.weekday() < 5:
            open_ = close + rng.gauss(0, 0.004)
            close = open_ + rng.gauss(0, 0.02)
            high = max(open_, close) + abs(rng.gauss(0, 0.01))
            low = min(open_, close) - abs(rng.gauss(0, 0.01))
            prices = ",".join(f"{p:.3f}" for p in (open_, high, low, close))
            rows.append(f"{moment:%Y.%m.%d},{moment:%H:%M},{prices},{rng.randint(1, 99)}\n")
        moment += timedelta(minutes=1)
    return rows


def main():
    bars, seed = int(sys.argv[1]), int(sys.argv[2])
    form = sys.argv[3] if len(sys.argv) > 3 else ""
    rng = random.Random(seed)
    rows = minutes(bars, rng) if form == "minutes" else daily(bars, rng)
    if form == "newest-first":
        rows.reverse()
    sys.stdout.write("date,time,open,high,low,close,volume\n" + "".join(rows))


main()
