#!/usr/bin/env python3
"""Runs the shell examples of the documentation and compares what they print
with what the page shows beneath them.

The convention, for whoever writes a page:
- An example is a fenced code block (```) whose lines starting with "$ " are
  commands, typed at a shell in the repository's root; the lines beneath a
  command, up to the next "$ " line or the block's end, are exactly what it
  prints, standard output and standard error together, as a terminal shows
  them. A command line ending in "\\" goes on on the next line. A block with
  no "$ " line (the set-up commands, Windows prompts) is not run.
- The commands of one block run in one shell, in order, so a later one sees
  the folder and the status an earlier one left; the blocks of a page run in
  order in one scratch folder, so a later block sees the files an earlier
  one wrote.
- Every command must succeed (status 0), except one meant to fail: it is
  followed in its block by "$ echo $?", whose output shows its status.
- A link to a file of the repository, or to a heading (`page.md#heading`),
  must lead somewhere: the test checks the file and the heading exist.
- The README stays short (README_LINES at most): what Kestrune is, the two
  commands, a few examples and the links; the rest belongs in docs/.
- The README's line `export PATH="$PWD/build/release/DIR:$PATH"` says where
  the programs are; the test puts the same folders of the build it is given
  on the PATH, so that line is checked too.

The shell runs in a scratch folder holding links to the repository's
top-level entries (examples/, docs/, ...), and build/release a link to the
build tested, so that what an example writes does not land in the tree; with LC_ALL=C.UTF-8, TZ=UTC and no standard input.

Usage: doc_examples.py [--update] SOURCE_ROOT BUILD_DIR [PAGE...]
  PAGE...   pages to run (default: README.md and docs/*.md)
  --update  write what the commands print into the pages instead of
            comparing (for a person, after a change; read the diff)
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARK = re.compile(r"\x1eKESTRUNE-DOC (\d+) (\d+)\x1e")
PATH_LINE = re.compile(r'export PATH="((?:\$PWD/build/release/[^:"]+:)+)\$PATH"')
FENCE = re.compile(r"^(\s*)(`{3,})")
README_LINES = 170


class Example:
    def __init__(self, page, line, command):
        self.page, self.line, self.command = page, line, command
        self.expected = []      # lines
        self.output_span = None  # (first, end) line indexes of the expected output


def examples_of(page, lines):
    """The example blocks of a page: each a list of Examples; and errors."""
    blocks, errors = [], []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            i += 1
            continue
        indent, ticks = fence.group(1), fence.group(2)
        body_start = i + 1
        end = body_start
        while end < len(lines) and not lines[end].strip().startswith(ticks) :
            end += 1
        body = [line[len(indent):] if line.startswith(indent) else line for line in lines[body_start:end]]
        if any(line.startswith("$ ") for line in body):
            block, j = [], 0
            while j < len(body):
                line = body[j]
                if line.startswith("$ "):
                    example = Example(page, body_start + j + 1, line[2:])
                    while example.command.endswith("\\") and j + 1 < len(body):
                        j += 1
                        example.command += "\n" + re.sub(r"^> ", "", body[j])
                    first = j + 1
                    j += 1
                    while j < len(body) and not body[j].startswith("$ "):
                        example.expected.append(body[j])
                        j += 1
                    example.output_span = (body_start + first, body_start + j)
                    block.append(example)
                elif not block:
                    errors.append(f"{page}:{body_start + j + 1}: output before any command in the block")
                    j += 1
                else:
                    j += 1
            blocks.append(block)
        i = end + 1
    return blocks, errors


LINK = re.compile(r"\]\(([^)\s]+)\)")


def slug(heading):
    """The anchor GitHub gives a heading."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def headings(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return {slug(h) for h in re.findall(r"^#+ (.*)$", text, re.M)}


def broken_links(page, name, lines):
    """Links to files or headings that are not there."""
    failures = []
    for number, line in enumerate(lines, 1):
        for target in LINK.findall(line):
            if re.match(r"[a-z]+:", target):
                continue  # a web address: not checked here
            path, _, anchor = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(file):
                failures.append(f"{name}:{number}: the link {target} leads to no file")
            elif anchor and file.endswith(".md") and anchor not in headings(file):
                failures.append(f"{name}:{number}: the link {target} leads to no heading")
    return failures


def program_path(root, build):
    """The folders the README's PATH line names, in this build."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        found = PATH_LINE.search(readme.read())
    if not found:
        sys.exit('README.md: no line export PATH="$PWD/build/release/DIR:$PATH" says where the programs are')
    folders = [os.path.join(build, entry[len("$PWD/build/release/"):])
               for entry in found.group(1).split(":") if entry]
    if not any(os.access(os.path.join(f, "kestrune-levels"), os.X_OK) for f in folders):
        sys.exit(f"README.md: the PATH line's folders {found.group(1)} hold no kestrune-levels in {build}")
    return folders


def scratch_folder(root, build):
    scratch = tempfile.mkdtemp(prefix="kestrune-docs-")
    for entry in os.listdir(root):
        if entry not in ("build", ".git"):
            os.symlink(os.path.join(root, entry), os.path.join(scratch, entry))
    # build/release, where the README says the programs are: the build tested.
    os.makedirs(os.path.join(scratch, "build"))
    os.symlink(build, os.path.join(scratch, "build", "release"))
    return scratch


def run_block(block, folders, scratch):
    """Runs the block's commands in one shell; returns (output, status) of each."""
    script = ["exec 2>&1 </dev/null",
              '__kestrune_doc_mark() { printf "\\036KESTRUNE-DOC %s %s\\036" "$1" "$2"; return "$2"; }']
    for n, example in enumerate(block):
        script += [example.command, f"__kestrune_doc_mark {n} $?"]
    environment = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC",
                       PATH=os.pathsep.join(folders + [os.environ.get("PATH", "/usr/bin:/bin")]))
    environment.pop("LANG", None)
    done = subprocess.run(["bash", "-c", "\n".join(script)], cwd=scratch, env=environment,
                          stdout=subprocess.PIPE, timeout=120)
    text = done.stdout.decode("utf-8", errors="backslashreplace")
    results, start = [], 0
    for mark in MARK.finditer(text):
        results.append((text[start:mark.start()], int(mark.group(2))))
        start = mark.end()
    while len(results) < len(block):
        results.append((text[start:], None))  # the shell ended early
        start = len(text)
    return results


def expected_text(example):
    return "".join(line + "\n" for line in example.expected)


def main():
    arguments = sys.argv[1:]
    update = arguments[:1] == ["--update"]
    if update:
        arguments = arguments[1:]
    root, build = (os.path.abspath(a) for a in arguments[:2])
    pages = arguments[2:] or [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    folders = program_path(root, build)
    failures, count = [], 0
    for page in pages:
        name = os.path.relpath(page, root)
        with open(page, encoding="utf-8") as f:
            lines = f.read().split("\n")
        blocks, errors = examples_of(name, lines)
        failures += errors + broken_links(page, name, lines)
        if name == "README.md" and len(lines) > README_LINES:
            failures.append(f"README.md: {len(lines)} lines, more than {README_LINES}: move the details into docs/")
        replacements = []
        scratch = scratch_folder(root, build)
        results_of = [run_block(block, folders, scratch) for block in blocks]
        shutil.rmtree(scratch)
        for block, results in zip(blocks, results_of):
            for n, (example, (output, status)) in enumerate(zip(block, results)):
                count += 1
                where = f"{name}:{example.line}: $ {example.command}"
                if status is None:
                    failures.append(f"{where}\n  the shell ended before this command finished")
                    continue
                meant_to_fail = n + 1 < len(block) and block[n + 1].command.strip() == "echo $?"
                if status != 0 and not meant_to_fail:
                    failures.append(f"{where}\n  ended with status {status}; an example meant to fail is "
                                    "followed by \"$ echo $?\"")
                if update:
                    replacements.append((example.output_span, output))
                elif output != expected_text(example):
                    failures.append(f"{where}\n  printed:\n{indent(output)}\n  the page shows:\n"
                                    f"{indent(expected_text(example))}")
        if update and replacements:
            for (first, end), output in sorted(replacements, reverse=True):
                lines[first:end] = output.split("\n")[:-1] if output.endswith("\n") or not output else output.split("\n")
            with open(page, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
    for failure in failures:
        print("FAIL: " + failure)
    print(f"{count} examples in {len(pages)} pages, {len(failures)} failed")
    if count == 0:
        print("FAIL: no example found")
        sys.exit(1)
    sys.exit(1 if failures else 0)


def indent(text):
    return "\n".join("    | " + line for line in text.split("\n"))


if __name__ == "__main__":
    main()
