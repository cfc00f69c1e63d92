#!/usr/bin/env python3
"""kestrune-levels --chart as a browser shows it: Debian's headless
Chromium lays out every chart drawn here (a 60-session daily history, one
newest first, one session, five, 5000, a 1-minute history, every method,
every precision) and reports the box of every text; no two texts overlap,
every one lies inside the picture, and the labels at the right edge are
the newest row's level names and texts exactly as the CSV writes them, in
the level's colour. The time axis tells the rows apart: no label text
twice on a line.

Usage: chart_browser_test.py KESTRUNE_LEVELS"""
import csv
import html
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LEVELS = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
NS = "{http://www.w3.org/2000/svg}"
CAMARILLA = {"H1", "H2", "H3", "H4", "L1", "L2", "L3", "L4"}
COLOURS = {"P": "rgb(0, 0, 192)", "R": "rgb(255, 0, 0)", "S": "rgb(0, 128, 0)", "T": "rgb(255, 0, 0)",
           "B": "rgb(0, 128, 0)", "H": "rgb(255, 0, 0)", "L": "rgb(0, 128, 0)"}
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def daily(bars, seed=7, *extra):
    return subprocess.run([sys.executable, os.path.join(HERE, "..", "cli", "make_history.py"), str(bars), str(seed),
                           *extra], check=True, capture_output=True).stdout


def browser():
    found = shutil.which("chromium") or shutil.which("chromium-browser")
    return os.environ.get("KESTRUNE_CHROMIUM", found)


PAGE_SCRIPT = """
<script>
const charts = [];
for (const holder of document.querySelectorAll("div.chart")) {
  const svg = holder.querySelector("svg");
  const texts = [];
  for (const text of svg.querySelectorAll("text")) {
    const box = text.getBBox();
    texts.push({cls: text.getAttribute("class") || "", text: text.textContent,
                fill: getComputedStyle(text).fill,
                x: box.x, y: box.y, w: box.width, h: box.height});
  }
  charts.push({name: holder.dataset.name, width: svg.width.baseVal.value, height: svg.height.baseVal.value, texts});
}
document.getElementById("result").textContent = "RESULT" + JSON.stringify(charts) + "END";
</script>"""


def boxes_in_browser(charts, scratch):
    """Every chart's text boxes, as Chromium lays them out: one page, one run."""
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>"]
    for name, svg in charts:
        body = svg.decode("utf-8").split("?>", 1)[1]
        parts.append(f"<div class='chart' data-name='{html.escape(name)}'>{body}</div>")
    parts.append("<pre id='result'></pre>" + PAGE_SCRIPT + "</body></html>")
    page = os.path.join(scratch, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write("".join(parts))
    profile = tempfile.mkdtemp(dir=scratch)
    command = [browser(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-quic", f"--user-data-dir={profile}",
               "--dump-dom", "file://" + page]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium will not start as root without it
    done = subprocess.run(command, capture_output=True, timeout=300)
    dom = done.stdout.decode("utf-8", "replace")
    if "RESULT" not in dom:
        sys.exit(f"FAIL: Chromium gave no boxes (exit {done.returncode}): {done.stderr.decode()[-1500:]}")
    return json.loads(html.unescape(dom.split("RESULT", 1)[1].split("END", 1)[0]))


def overlap(a, b):
    return min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"]) > 0.01 and \
        min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"]) > 0.01


def check_boxes(chart, expected_labels):
    name, texts = chart["name"], chart["texts"]
    shown = [t for t in texts if t["text"].strip()]
    for t in shown:
        if t["x"] < -0.01 or t["y"] < -0.01 or t["x"] + t["w"] > chart["width"] + 0.01 or \
                t["y"] + t["h"] > chart["height"] + 0.01:
            fail(f"{name}: {t['cls']} {t['text']!r} at {t['x']:.1f},{t['y']:.1f} {t['w']:.1f}x{t['h']:.1f} "
                 f"leaves the {chart['width']}x{chart['height']} picture")
    ordered = sorted(shown, key=lambda t: t["x"])
    for i, a in enumerate(ordered):
        for b in ordered[i + 1:]:
            if b["x"] > a["x"] + a["w"]:
                break
            if overlap(a, b):
                fail(f"{name}: {a['cls']} {a['text']!r} and {b['cls']} {b['text']!r} overlap")
    labels = [t for t in texts if t["cls"] == "level-label"]
    got = sorted(t["text"] for t in labels)
    if got != sorted(expected_labels):
        fail(f"{name}: right-edge labels {got}, the CSV's newest row gives {sorted(expected_labels)}")
    for t in labels:
        colour = COLOURS[t["text"][0]]
        if t["fill"] != colour:
            fail(f"{name}: {t['text']!r} in {t['fill']}, its level's colour is {colour}")
    # Each label names one moment: a time with the day named last before it.
    moments, day = [], None
    for t in sorted((t for t in texts if t["cls"].startswith("date-label")), key=lambda t: (t["x"], t["cls"] != "date-label day-change")):
        if t["cls"] == "date-label day-change":
            day = t["text"]
        else:
            moments.append((day, t["text"]))
    if len(moments) != len(set(moments)):
        fail(f"{name}: the time axis names a moment twice: {moments[:40]}")
    if not [t for t in texts if t["cls"] == "date-label"] and expected_labels:
        fail(f"{name}: no time labels")


def expected_labels(csv_text, levels, newest_first):
    rows = list(csv.reader(io.StringIO(csv_text.decode())))
    header, body = rows[0], rows[1:]
    if not body:
        return []
    newest = body[0] if newest_first else body[-1]
    first = next(i for i, h in enumerate(header) if h == "P")
    names = header[first:-1]
    chosen = [n for n in names if levels == "all" or (levels == "main" and n not in CAMARILLA) or n in
              levels.split(",")]
    return [f"{n} {newest[first + names.index(n)]}" for n in chosen]


def check_titles(name, svg):
    """Every candle, level step and right-edge label carries its <title>."""
    root = ET.fromstring(svg)
    for element in root.iter():
        kind = (element.get("class") or "").split()
        if ("candle" in kind or "level" in kind or "next-level" in kind) and element.find(NS + "title") is None:
            fail(f"{name}: a {element.get('class')} without its <title>")


def main():
    if not browser():
        print("SKIPPED: no chromium on PATH (scripts/install-deps installs it)")
        return 0
    scratch = tempfile.mkdtemp()
    try:
        files = {"EURUSD1440.csv": daily(300), "newest.csv": daily(90, 5, "newest-first"), "one.csv": daily(1),
                 "five.csv": daily(5, 9), "long.csv": daily(5001, 11), "USDJPY1.csv": daily(1500, 3, "minutes")}
        for name, data in files.items():
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(data)
        cases = [
            ("60-session daily", "EURUSD1440.csv", [], "main", False),
            ("newest first", "newest.csv", [], "main", True),
            ("newest first by week", "newest.csv", ["--period", "week"], "main", False),
            ("one session", "one.csv", ["--chart-levels", "all"], "all", False),
            ("five sessions", "five.csv", ["--chart-levels", "all"], "all", False),
            ("5000 sessions", "long.csv", ["--chart-sessions", "5000"], "main", False),
            ("1-minute", "USDJPY1.csv", ["--chart-sessions", "300"], "main", False),
            ("1-minute by day", "USDJPY1.csv", ["--period", "day"], "main", False),
            ("1-minute all", "USDJPY1.csv", ["--chart-sessions", "1500", "--chart-levels", "all"], "all", False),
            ("small canvas", "EURUSD1440.csv", ["--chart-size", "480x360", "--chart-levels", "all"], "all", False),
            ("a long title", "EURUSD1440.csv", ["--title", "W" * 300, "--chart-levels", "camarilla,P"],
             "camarilla,P,H1,H2,H3,H4,L1,L2,L3,L4", False),
        ]
        for method in ("classic", "fibonacci", "woodie", "demark", "cpr"):
            cases.append((f"{method} all", "EURUSD1440.csv", ["--method", method, "--chart-levels", "all"], "all",
                          False))
        for precision in ("0", "1", "2", "3", "4", "5", "6", "7", "8", "auto"):
            cases.append((f"precision {precision}", "EURUSD1440.csv", ["--precision", precision], "main", False))
        charts, expected = [], {}
        for name, source, options, levels, newest_first in cases:
            out = os.path.join(scratch, "chart.svg")
            done = subprocess.run([LEVELS, "--csv", os.path.join(scratch, source), *options, "--chart", out],
                                  capture_output=True)
            if done.returncode != 0:
                fail(f"{name}: exit {done.returncode}: {done.stderr[:300]!r}")
                continue
            with open(out, "rb") as f:
                svg = f.read()
            check_titles(name, svg)
            charts.append((name, svg))
            expected[name] = expected_labels(done.stdout, levels, newest_first)
        for chart in boxes_in_browser(charts, scratch):
            check_boxes(chart, expected[chart["name"]])
        print(f"{len(charts)} charts laid out by Chromium, {len(failures)} failures")
        return 1 if failures else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


sys.exit(main())
