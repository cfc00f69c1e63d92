#!/usr/bin/env python3
"""Writes a random history of daily bars in the trading terminal's export
layout (date,time,open,high,low,close,volume), its prices with 2 to 5
decimals and on the scales of currency pairs, metals and yen crosses, some
with the close on the pivot.

Usage: make_bars.py BARS SEED"""
import random
from datetime import date, timedelta
import sys


def main():
    bars, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = sys.stdout
    first = date(1990, 1, 1)
    for day in range(bars):
        scale = rng.choice((1.1, 0.65, 109.0, 2030.0, 0.0091))
        decimals = rng.choice((2, 3, 4, 5))
        low = scale * rng.uniform(0.95, 1.0)
        high = low + scale * rng.uniform(0.0, 0.02)
        open_ = rng.uniform(low, high)
        texts = [f"{price:.{decimals}f}" for price in (open_, high, low)]
        if rng.random() < 0.1:
            close = f"{(float(texts[1]) + float(texts[2])) / 2:.{decimals}f}"
        else:
            close = f"{rng.uniform(low, high):.{decimals}f}"
        when = first + timedelta(days=day)
        out.write(f"{when:%Y.%m.%d},00:00,{texts[0]},{texts[1]},{texts[2]},"
                  f"{close},{rng.randint(100, 99999)}\n")


if __name__ == "__main__":
    main()
