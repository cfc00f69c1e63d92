#!/usr/bin/env python3
"""An independent reckoning of kestrune-levels' batch output, for the tests.

Python's floats are the same IEEE doubles, its round() goes to even on the
exact value and its '.15g' rounds the exact value to 15 digits, so the
window's number rules can be followed here step by step.

Usage: levels_oracle.py METHOD PRECISION < bars (date,time,open,high,low,close)
"""
import sys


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


def row(method, forced, date, time, o, h, l, c):
    p, levels = METHODS[method](o, h, l, c)
    places = precision_of(c, forced)
    status = "Close > Pivot Point" if c > p else "Close < Pivot Point" if c < p else "Close = Pivot Point"
    return ",".join([date, time] + [number_to_text(round_to(v, places)) for v in levels] + [status])


def main():
    method, forced = sys.argv[1], sys.argv[2]
    bars = [line.strip().split(",") for line in sys.stdin if line.strip()]
    for i, (date, time, o, h, l, c) in enumerate(bars):
        values = [text_to_number(t) for t in (o, h, l, c)]
        if method == "woodie":
            if i + 1 == len(bars):
                break
            values[0] = text_to_number(bars[i + 1][2])
        print(row(method, forced, date, time, *values))


if __name__ == "__main__":
    main()
