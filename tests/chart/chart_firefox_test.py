#!/usr/bin/env python3
"""kestrune-levels --chart in a second browser: each chart file opened
as a user opens it, in Debian's firefox-esr, headless, which reads an SVG
file as strict XML (a fault there shows its error page, not the chart),
and in headless Chromium; the two pictures are held against each other.
Both fill the SVG's own size, the drawing covers the same box in both,
every colour of the chart shows in Firefox's picture about as much as in
Chromium's, and few pixels differ by more than the two browsers' type
rendering explains. The charts: the README's daily and intraday ones, as
scripts/readme-chart draws them, a small canvas with every level, and one
session. A chart whose XML is broken must fail these checks.

Usage: chart_firefox_test.py KESTRUNE_LEVELS"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

LEVELS = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
# The chart's own colours, drawn solid somewhere in every chart that has them:
# the session to come's levels and labels, the candles, the slot of the
# session to come.
COLOURS = {"resistance red": (255, 0, 0), "support green": (0, 128, 0), "pivot blue": (0, 0, 192),
           "up candle": (246, 232, 195), "down candle": (140, 81, 10), "coming slot": (240, 240, 248)}
LEEWAY = {colour: min(40, max(255 - c for c in rgb) // 2) for colour, rgb in COLOURS.items()}
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced RGB or
    RGBA PNG, as both browsers write their screenshots."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, idat, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: a PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def svg_size(svg):
    head = svg.split(b"<svg", 1)[1].split(b">", 1)[0].decode()
    size = {}
    for name in ("width", "height"):
        size[name] = int(float(head.split(f'{name}="', 1)[1].split('"', 1)[0]))
    return size["width"], size["height"]


def firefox_screenshot(svg_path, width, height, scratch):
    profile = tempfile.mkdtemp(dir=scratch)
    png = svg_path + ".firefox.png"
    done = subprocess.run(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                           "--window-size", f"{width},{height}", "--screenshot", png, "file://" + svg_path],
                          capture_output=True, timeout=120, env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
    if not os.path.exists(png):
        raise RuntimeError(f"firefox-esr wrote no picture (exit {done.returncode}): {done.stderr.decode()[-800:]}")
    return png


def chromium_screenshot(svg_path, width, height, scratch):
    png = svg_path + ".chromium.png"
    command = [shutil.which("chromium") or "chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={tempfile.mkdtemp(dir=scratch)}",
               f"--window-size={width},{height}", f"--screenshot={png}", "file://" + svg_path]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium will not start as root without it
    done = subprocess.run(command, capture_output=True, timeout=120)
    if not os.path.exists(png):
        raise RuntimeError(f"chromium wrote no picture (exit {done.returncode}): {done.stderr.decode()[-800:]}")
    return png


def drawn_box(rows):
    """The box of the pixels that are not white."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        inked = [x for x, pixel in enumerate(row) if pixel != (255, 255, 255)]
        if inked:
            xs += [inked[0], inked[-1]]
            ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def compare(name, svg, scratch):
    """What is wrong with Firefox's picture of `svg` against Chromium's: a
    list of faults, empty when none."""
    path = os.path.join(scratch, name + ".svg")
    with open(path, "wb") as f:
        f.write(svg)
    width, height = svg_size(svg)
    pictures = {}
    for browser, shoot in (("Firefox", firefox_screenshot), ("Chromium", chromium_screenshot)):
        w, h, rows = png_pixels(shoot(path, width, height, scratch))
        pictures[browser] = rows
        if (w, h) != (width, height):
            return [f"{browser}'s picture is {w}x{h}, the chart {width}x{height}"]
    faults = []
    firefox, chromium = pictures["Firefox"], pictures["Chromium"]
    box_f, box_c = drawn_box(firefox), drawn_box(chromium)
    if box_f is None or box_c is None or any(abs(a - b) > 2 for a, b in zip(box_f, box_c)):
        faults.append(f"the drawing covers {box_f} in Firefox, {box_c} in Chromium")
    # A colour's pixels, and those the edges of its shapes blend it into a
    # little (the browsers smooth edges each their own way), white never.
    counts = {browser: dict.fromkeys(COLOURS, 0) for browser in pictures}
    nearest = {}
    for browser, rows in pictures.items():
        for row in rows:
            for pixel in row:
                if pixel not in nearest:
                    nearest[pixel] = next((colour for colour, rgb in COLOURS.items()
                                           if max(abs(a - b) for a, b in zip(pixel, rgb)) <= LEEWAY[colour]), None)
                if nearest[pixel]:
                    counts[browser][nearest[pixel]] += 1
    for colour in COLOURS:
        f, c = counts["Firefox"][colour], counts["Chromium"][colour]
        if os.environ.get("KESTRUNE_SHOW_COUNTS"):
            print(f"{name}: {colour}: {f} in Firefox, {c} in Chromium")
        if (f == 0) != (c == 0) or abs(f - c) > 0.25 * max(f, c) + 20:
            faults.append(f"{colour}: {f} pixels in Firefox, {c} in Chromium")
    # Type is drawn by each browser's own rasteriser: its edges differ, little else.
    apart = sum(1 for row_f, row_c in zip(firefox, chromium) for a, b in zip(row_f, row_c)
                if max(abs(x - y) for x, y in zip(a, b)) > 64)
    if os.environ.get("KESTRUNE_SHOW_COUNTS"):
        print(f"{name}: {apart} of {width * height} pixels apart")
    if apart > 0.01 * width * height:
        faults.append(f"{apart} of {width * height} pixels differ between Firefox and Chromium")
    return faults


def chart(scratch, arguments, history):
    done = subprocess.run([LEVELS, "--csv", history, "--chart", "-", *arguments], capture_output=True, cwd=scratch)
    if done.returncode != 0:
        sys.exit(f"FAIL: kestrune-levels {arguments} exited with {done.returncode}: {done.stderr.decode()[:300]}")
    return done.stdout


def main():
    if not shutil.which("firefox-esr"):
        sys.exit("FAIL: no firefox-esr (scripts/install-deps installs it)")
    with tempfile.TemporaryDirectory() as scratch:
        daily = os.path.join(ROOT, "examples", "EURUSD1440.csv")
        intraday = os.path.join(scratch, "USDJPY1.csv")
        with open(intraday, "wb") as f:
            f.write(subprocess.run([sys.executable, os.path.join(HERE, "..", "cli", "make_history.py"), "360", "3",
                                    "minutes"], check=True, capture_output=True).stdout)
        charts = {
            "daily": chart(scratch, [], daily),
            "intraday": chart(scratch, ["--precision", "3", "--chart-sessions", "300"], intraday),
            "small-all-levels": chart(scratch, ["--method", "woodie", "--chart-levels", "all", "--chart-size",
                                                "480x360"], daily),
            "one-session": chart(scratch, ["--period", "month", "--chart-sessions", "1"], daily),
        }
        for name, svg in charts.items():
            for fault in compare(name, svg, scratch):
                fail(f"{name}: {fault}")
        # The checks must tell: a chart whose XML is broken (a bare "&")
        # shows Firefox's error page.
        broken = charts["daily"].replace(b"</title>", b" & </title>", 1)
        if not compare("broken", broken, scratch):
            fail("a chart with a bare '&' passed: these checks see nothing")
    if failures:
        return 1
    print(f"firefox-esr draws {len(charts)} charts as Chromium does, and shows a broken one as broken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
