#!/usr/bin/env python3
"""Writes a random history of daily bars in the trading terminal's export
layout (date,time,open,high,low,close,volume), its prices with 2 to 5
decimals and on the scales of currency pairs, metals and yen crosses, some
with the close on the pivot.

Usage: make_bars.py BARS SEED"""
import random
import sys


def main():
    bars, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = sys.stdout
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
        year, rest = 1990 + day // 372, day % 372
        out.write(f"{year}.{rest // 31 + 1:02d}.{rest % 31 + 1:02d},00:00,{texts[0]},{texts[1]},{texts[2]},"
                  f"{close},{rng.randint(100, 99999)}\n")


if __name__ == "__main__":
    main()
