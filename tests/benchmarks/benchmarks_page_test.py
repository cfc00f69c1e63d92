#!/usr/bin/env python3
"""benchmarks/write-benchmarks-page keeps one section per processor: a run
writes or replaces its own processor's section and leaves the others'
figures as they were; a note stands for each kind of processor without a
run, until one comes.

Usage: benchmarks_page_test.py WRITE_BENCHMARKS_PAGE
"""
import os
import subprocess
import sys
import tempfile

MARKER = "<!-- Written by scripts/bench from here on: its latest run on each kind of processor. -->"
HEAD = f"# Benchmarks\n\nWhat is measured.\n\n## The latest runs\n\n{MARKER}\n"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(writer, work, page, processor, figures, status=0):
    results = os.path.join(work, "results")
    os.makedirs(results, exist_ok=True)
    for name in os.listdir(results):
        os.remove(os.path.join(results, name))
    with open(os.path.join(results, "01-period-throughput.out"), "w") as out:
        out.write("".join(f"{line}\n" for line in figures))
    with open(os.path.join(results, "01-period-throughput.status"), "w") as out:
        out.write(f"{status}\n")
    subprocess.run([writer, results, page, work, processor], check=True, capture_output=True)
    with open(page, encoding="utf-8") as f:
        return f.read()


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "benchmarks.md")
        with open(page, "w", encoding="utf-8") as f:
            f.write(HEAD)

        amd = "AMD EPYC 7763 64-Core Processor"
        intel = "Intel(R) Xeon(R) CPU @ 2.60GHz"
        text = run(writer, work, page, amd, ["ratio 1.25 [AMD]"])
        check(text.startswith(HEAD), "the text up to the marker stays")
        check(f"## {amd}" in text and "ratio 1.25 [AMD]" in text, "the first run's section and figure")
        check("No run on an Intel processor yet" in text, "a note for Intel while it has no run")
        check("No run on an AMD processor yet" not in text, "no note for a kind that has a run")

        text = run(writer, work, page, intel, ["ratio 1.40 [Intel]"], status=1)
        check(f"## {amd}" in text and "ratio 1.25 [AMD]" in text, "another processor's run keeps AMD's figures")
        check(f"## {intel}" in text and "ratio 1.40 [Intel]" in text, "Intel's section added")
        check("### period-throughput: failed" in text.split(f"## {intel}")[1], "a miss said in its own section")
        check("No run on an Intel processor yet" not in text, "the note gone once Intel has a run")

        text = run(writer, work, page, amd, ["ratio 1.10 [AMD]"])
        check("ratio 1.25 [AMD]" not in text, "a run replaces its own processor's old figures")
        check("ratio 1.10 [AMD]" in text and "ratio 1.40 [Intel]" in text, "and keeps the other's")
        check(text.count(f"## {amd}") == 1 and text.count(f"## {intel}") == 1, "one section each")
        check(text.startswith(HEAD), "the text up to the marker stays after three runs")

        with open(page, "w", encoding="utf-8") as f:
            f.write("# Benchmarks\n\nno marker\n")
        refused = subprocess.run([writer, os.path.join(work, "results"), page, work, amd], capture_output=True)
        check(refused.returncode != 0, "a page without the marker is refused")
    for failure in failures:
        print(f"FAIL: {failure}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
