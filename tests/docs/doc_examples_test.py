#!/usr/bin/env python3
"""The documentation test itself can fail: over pages written here, an
example whose output changed, one that fails without saying so and one
whose output is cut short each fail the run, naming the page and line;
examples that hold, a failure shown by "$ echo $?" and a block whose
commands build on each other pass; a link to a missing file or heading
fails.

Usage: doc_examples_test.py SOURCE_ROOT BUILD_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root, build = (os.path.abspath(a) for a in sys.argv[1:3])
with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
    path_line = re.search(r'export PATH="[^"]*"', readme.read()).group(0)

PASSING = """# Holds: a heading --csv
```sh
$ kestrune-levels 1.2345 1.2000 1.2172 | head -2
P\t1.2172
S1\t1.2
$ kestrune-levels 1.2 1.1
kestrune-levels: expected three prices: HIGH LOW CLOSE
Try 'kestrune-levels --help'.
$ echo $?
64
```

A block's commands share one shell ([as said](#holds-a-heading---csv),
[the examples](examples/README.md)):

```
$ mkdir work && cd work && printf 'a\\nb\\n' > written.txt
$ wc -l < written.txt \\
>   | tr -d ' '
2
```

```sh
scripts/run    # not run: no "$ "
```
"""

FAILING = {
    "changed output": ("```\n$ kestrune-levels 1.2345 1.2000 1.2172 | head -1\nP\t1.2173\n```\n",
                       r"changed\.md:2: \$ kestrune-levels.*\n  printed:\n    \| P\t1\.2172"),
    "failure not announced": ("```\n$ kestrune-levels 1.2 1.1\nkestrune-levels: expected three prices: "
                              "HIGH LOW CLOSE\nTry 'kestrune-levels --help'.\n```\n",
                              r"failure\.md:2: .*\n  ended with status 64"),
    "output cut short": ("```\n$ kestrune-levels 1.2345 1.2000 1.2172 | head -2\nP\t1.2172\n```\n",
                         r"short\.md:2: .*\n  printed:"),
    "output before a command": ("```\nP\t1.2172\n$ true\n```\n", r"before\.md:2: output before any command"),
    "a link to no file": ("# Links\n\nSee [the reference](nowhere.md).\n\n```\n$ true\n```\n",
                          r"links\.md:3: the link nowhere\.md leads to no file"),
    "a link to no heading": ("# Links\n\n## A heading: --csv\n\n[here](#a-heading---csv), [there](#no-such-heading)\n"
                             "\n```\n$ true\n```\n", r"anchors\.md:5: the link #no-such-heading leads to no heading"),
}
NAMES = {"changed output": "changed.md", "failure not announced": "failure.md",
         "output cut short": "short.md", "output before a command": "before.md",
         "a link to no file": "links.md", "a link to no heading": "anchors.md"}

failures = []


def run(pages):
    with tempfile.TemporaryDirectory() as fake_root:
        with open(os.path.join(fake_root, "README.md"), "w") as readme:
            readme.write(f"# A page\n\n{path_line}\n")
        os.symlink(os.path.join(root, "examples"), os.path.join(fake_root, "examples"))
        written = []
        for name, text in pages.items():
            written.append(os.path.join(fake_root, name))
            with open(written[-1], "w") as page:
                page.write(text)
        done = subprocess.run([sys.executable, os.path.join(here, "doc_examples.py"), fake_root, build, *written],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


status, out = run({"holds.md": PASSING})
if status != 0 or "5 examples in 1 pages, 0 failed" not in out:
    failures.append(f"the examples that hold: status {status}\n{out}")

for what, (text, pattern) in FAILING.items():
    status, out = run({NAMES[what]: text})
    if status == 0 or not re.search(pattern, out):
        failures.append(f"{what}: status {status}, expected a failure matching {pattern!r}:\n{out}")

for failure in failures:
    print("FAIL: " + failure)
print(f"{1 + len(FAILING)} cases, {len(failures)} failed")
sys.exit(1 if failures else 0)
