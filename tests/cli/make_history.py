#!/usr/bin/env python3
"""Writes a random walk of daily bars, Monday to Friday, with a header:
date,time,open,high,low,close,volume, prices of a currency pair with 4 or
5 decimals. The same seed gives the same history.

Usage: make_history.py BARS SEED [newest-first]"""
import random
import sys
from datetime import date, timedelta


def main():
    bars, seed = int(sys.argv[1]), int(sys.argv[2])
    newest_first = len(sys.argv) > 3 and sys.argv[3] == "newest-first"
    rng = random.Random(seed)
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
    if newest_first:
        rows.reverse()
    sys.stdout.write("date,time,open,high,low,close,volume\n" + "".join(rows))


main()
