#!/usr/bin/env python3
"""kestrune-levels run as a careless script or a hostile input would run it:
closed standard descriptors, quotes left open in any column, prices that are
no prices, chart targets that cannot be written, and the signals and limits
that end a run (SIGPIPE, SIGXFSZ, SIGQUIT, SIGINT, SIGTERM, SIGHUP). Each
case is a row of a table, run with default signal dispositions, and checks
the status, the reports, the rows kept and what the folder holds afterwards.
A case that must be signalled waits until the program is blocked (its
system call in /proc/PID/syscall), never a fixed time.

Usage: robustness_test.py KESTRUNE_LEVELS
"""
import os
import platform
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

LEVELS = os.path.abspath(sys.argv[1])
DEADLINE = 60.0  # seconds: only a run that hangs reaches it
failures = []
checks = 0

# The system calls a blocked run waits in, by machine.
SYSCALLS = {
    "x86_64": {"open": {2, 257}, "wait": {0, 1, 7, 23, 270, 271}},
    "aarch64": {"open": {56}, "wait": {63, 64, 72, 73}},
}[platform.machine()]

RESET_SIGNALS = (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGQUIT, signal.SIGPIPE, signal.SIGXFSZ)


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        fail(what)
    return condition


def as_a_script_would(closed=(), file_size=None):
    """For the child: every signal at its default, no core file, the given
    descriptors closed and the file-size limit set."""
    def prepare():
        for number in RESET_SIGNALS:
            signal.signal(number, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
        for fd in closed:
            os.close(fd)
    return prepare


def bar_row(i):
    day = f"2024.{1 + i // 28:02d}.{1 + i % 28:02d}"
    price = 1.1 + i * 0.001
    return f"{day},00:00,{price:.5f},{price + 0.01:.5f},{price - 0.01:.5f},{price + 0.002:.5f},{100 + i}"


ROWS = [bar_row(i) for i in range(50)]


def write_rows(path, rows):
    with open(path, "w") as out:
        out.write("\n".join(rows) + "\n")


def listing(folder):
    return sorted(os.listdir(folder))


def no_temporary(folder, what):
    left = [name for name in listing(folder) if name.endswith(".tmp")]
    check(not left, f"{what}: temporary files left: {left}")


def run(args, cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, **child):
    process = subprocess.Popen([LEVELS] + args, cwd=cwd, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               preexec_fn=as_a_script_would(**child))
    try:
        out, err = process.communicate(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        return None, out or b"", err
    return process.returncode, out or b"", err


def expected_output(args, cwd):
    status, out, _ = run(args, cwd)
    return out


def blocked_in(pid, kind):
    """Waits until the process sleeps in a system call of `kind`; false
    when it ended or the deadline passed first."""
    wanted = SYSCALLS[kind]
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{pid}/syscall") as f:
                call = f.read().split()[0]
        except (FileNotFoundError, ProcessLookupError):
            return False
        if state == "S" and call.isdigit() and int(call) in wanted:
            return True
        time.sleep(0.005)
    return False


def closed_descriptors(scratch):
    """Each run ends, with the status of the failure it meets."""
    folder = os.path.join(scratch, "closed")
    os.mkdir(folder)
    write_rows(os.path.join(folder, "good.csv"), ROWS)
    bad = list(ROWS)
    fields = bad[3].split(",")
    fields[3] = "x" + fields[3]  # the high
    bad[3] = ",".join(fields)
    write_rows(os.path.join(folder, "bad.csv"), bad)
    before = listing(folder)
    cases = [
        # args, closed, status, stderr pattern, files made
        (["--csv", "good.csv", "--chart", "-"], (1,), 2, rb"writing the chart '-' failed: Bad file descriptor", []),
        (["--csv", "good.csv", "--chart", "x.svg"], (1,), 2, rb"writing the output failed: Bad file descriptor", []),
        (["--csv", "-"], (0,), 2, rb"reading the input failed: Bad file descriptor", []),
        (["--csv", "good.csv", "--chart", "x.svg"], (0,), 0, rb"^$", ["x.svg"]),
        (["--csv", "bad.csv", "--chart", "x.svg"], (2,), 1, None, ["x.svg"]),
        (["--csv", "good.csv", "--period", "week"], (0, 2), 0, None, []),
        (["--help"], (1,), 2, rb"writing the output failed", []),
        (["1.2", "1.1", "1.15"], (1, 2), 2, None, []),
        (["--csv", "good.csv", "--chart", "x.svg"], (0, 1, 2), 2, None, []),
    ]
    for args, closed, want, report, made in cases:
        what = f"{' '.join(args)} with descriptors {closed} closed"
        with open(os.path.join(scratch, "out"), "wb") as out:
            status, _, err = run(args, folder, stdout=out, closed=closed)
        if not check(status is not None, f"{what}: still running after {DEADLINE} s"):
            continue
        check(status == want, f"{what}: status {status}, expected {want}: {err[:300]!r}")
        if report is not None:
            check(re.search(report, err), f"{what}: stderr says {err[:300]!r}")
        check(listing(folder) == sorted(before + made), f"{what}: the folder holds {listing(folder)}")
        for name in made:
            os.unlink(os.path.join(folder, name))
        if closed == (2,) and want == 1:
            with open(os.path.join(scratch, "out"), "rb") as written:
                check(written.read().count(b"\n") == len(ROWS), f"{what}: not every good row written")


def unclosed_quotes(scratch):
    """A quote left open in a column no mode reads (the volume): the rest of
    the file is one bad record, reported; the rows before it are kept."""
    folder = os.path.join(scratch, "quotes")
    os.mkdir(folder)
    write_rows(os.path.join(folder, "first10.csv"), ROWS[:10])
    opened = list(ROWS)
    opened[10] = opened[10].rsplit(",", 1)[0] + ',"100'
    write_rows(os.path.join(folder, "open.csv"), opened)
    # Opened on line 11 and closed on line 31, with text after the quote.
    joined = list(opened)
    joined[30] = joined[30].rsplit(",", 1)[0] + ',"200'
    write_rows(os.path.join(folder, "joined.csv"), joined)
    write_rows(os.path.join(folder, "apart.csv"), ROWS[:10] + ROWS[31:])
    # In the open column, which the classic levels do not read either.
    in_open = list(ROWS)
    in_open[10] = in_open[10].replace(",1.1", ',"1.1', 1)
    write_rows(os.path.join(folder, "open-column.csv"), in_open)
    modes = [[], ["--period", "day"], ["--method", "woodie"], ["--method", "demark", "--chart", "c.svg"],
             ["--period", "day", "--every-bar"], ["--method", "fibonacci", "--period", "week", "--chart", "-"]]
    cases = [("open.csv", "first10.csv", b"11: a quoted field is not closed"),
             ("open-column.csv", "first10.csv", b"11: a quoted field is not closed"),
             ("joined.csv", "apart.csv", b"11: text after the closing quote of a field")]
    for source, reference, report in cases:
        for mode in modes:
            what = f"--csv {source} {' '.join(mode)}"
            if source == "joined.csv" and "woodie" in mode:
                continue  # the row before the bad one has no following open there, nor here
            reference_mode = [m if m != "c.svg" else "r.svg" for m in mode]
            want_out = expected_output(["--csv", reference] + reference_mode, folder)
            status, out, err = run(["--csv", source] + mode, folder)
            if not check(status is not None, f"{what}: still running after {DEADLINE} s"):
                continue
            check(status == 1, f"{what}: status {status}, expected 1")
            check(report in err, f"{what}: stderr says {err[:300]!r}")
            if "--chart" in mode and "-" in mode:
                # The chart names the file it was drawn from: compare the candles.
                check(out.count(b"<title>") == want_out.count(b"<title>") > 0,
                      f"{what}: the chart does not draw the rows before the bad record")
            else:
                check(out == want_out, f"{what}: the rows written are not those before the bad record:"
                                       f" {len(out.splitlines())} lines, expected {len(want_out.splitlines())}")
            no_temporary(folder, what)
    for name in ("c.svg", "r.svg"):
        check(os.path.exists(os.path.join(folder, name)), f"{name}: the chart beside the bad record not written")


def history_prices(scratch):
    """A price in a history is digits with one optional point; anything else
    is a bad row naming the field. The one-shot form reads a leading number,
    as the window does."""
    folder = os.path.join(scratch, "prices")
    os.mkdir(folder)
    header = "date,time,open,high,low,close"
    good = "2024.01.0{},00:00,1.1,1.2,1.0,1.15"
    cases = [("1.2.3", "high", False), ("1..15", "low", False), (".", "close", False), ("..", "high", False),
             ("1.2e3", "high", False), ("+1.2", "low", False), ("-1.2", "low", False), ("1,2", "close", False),
             ("1.", "high", True), (".5", "low", True), ("0012.5", "high", True),
             ("1.20000000000000000000000001", "high", True)]
    for text, column, accepted in cases:
        for mode in ([], ["--period", "day"], ["--method", "woodie"], ["--period", "week", "--every-bar"]):
            fields = {"open": "1.1", "high": "1.2", "low": "1.0", "close": "1.15"}
            fields[column] = f'"{text}"' if "," in text else text
            bad = f"2024.01.03,00:00,{fields['open']},{fields['high']},{fields['low']},{fields['close']}"
            path = os.path.join(folder, "history.csv")
            with open(path, "w") as out:
                out.write("\n".join([header, good.format(2), bad, good.format(4), good.format(5)]) + "\n")
            what = f"{column} {text!r} {' '.join(mode)}"
            status, out, err = run(["--csv", "history.csv"] + mode, folder)
            if accepted:
                check(status == 0 and b"not a price" not in err, f"{what}: status {status}, stderr {err[:200]!r}")
            else:
                check(status == 1, f"{what}: status {status}, expected 1")
                check(f"3: '{text}' in the {column} column is not a price".encode() in err,
                      f"{what}: stderr says {err[:300]!r}")
    # The one-shot form: the window's rule, the leading number.
    _, leading, _ = run(["1.2.3", "1.1", "1.15"], folder)
    _, plain, _ = run(["1.2", "1.1", "1.15"], folder)
    check(leading == plain and leading, f"one-shot '1.2.3': {leading[:100]!r}, expected the levels of 1.2")


def rows_are_data(scratch):
    """The rows on stdout carry the input's date and time (and with
    --every-bar every field) byte for byte, escape codes included, as the
    README says; only the reports quote them."""
    folder = os.path.join(scratch, "data")
    os.mkdir(folder)
    date = "2024.01.02\x1b]0;title\x07\x1b[31m"
    with open(os.path.join(folder, "escapes.csv"), "w") as out:
        out.write(f"date,time,open,high,low,close,volume\n{date},00:00,1.1,1.2,1.0,1.15,5\n2024.01.03,00:00,1.1,x\x1b[2J,1.0,1.15,5\n")
    status, out, err = run(["--csv", "escapes.csv"], folder)
    check(status == 1, f"escape codes in a row: status {status}, expected 1")
    check(out.splitlines()[1].startswith(date.encode() + b",00:00,"), f"escape codes in a row: written as {out!r}")
    check(b"\x1b" not in err and b"'x'$'\\033''[2J' in the high column" in err, f"escape codes in a report: {err!r}")


def chart_targets(scratch):
    """The target is checked before the first row; a link stays a link."""
    folder = os.path.join(scratch, "targets")
    os.mkdir(folder)
    write_rows(os.path.join(folder, "good.csv"), ROWS)
    os.mkdir(os.path.join(folder, "a folder"))
    os.symlink("missing/x.svg", os.path.join(folder, "dangling"))
    os.mkdir(os.path.join(folder, "charts"))
    os.symlink("charts/made.svg", os.path.join(folder, "to be made"))
    with open(os.path.join(folder, "charts", "old.svg"), "w") as old:
        old.write("older")
    os.symlink("charts/old.svg", os.path.join(folder, "to old"))
    os.symlink("to old", os.path.join(folder, "to link"))
    os.symlink("loop", os.path.join(folder, "loop"))
    if os.geteuid() == 0:
        unwritable = "/sys/kestrune-chart.svg"  # root writes everywhere else
    else:
        os.mkdir(os.path.join(folder, "read only"), 0o555)
        unwritable = "read only/x.svg"
    refused = [("a folder", b"Is a directory"), ("dangling", b"No such file or directory"),
               (unwritable, b"(Permission denied|Read-only file system)"), ("missing/x.svg", b"No such file"),
               ("loop", b"Too many levels of symbolic links")]
    for target, reason in refused:
        before = {path: sorted(files) for path, _, files in os.walk(folder)}
        for mode in ([], ["--period", "week"], ["--method", "woodie"]):
            what = f"--chart {target!r} {' '.join(mode)}"
            status, out, err = run(["--csv", "good.csv", "--chart", target] + mode, folder)
            check(status == 2, f"{what}: status {status}, expected 2")
            check(out == b"", f"{what}: {len(out.splitlines())} lines written before the failure")
            check(re.search(rb"making the chart '" + re.escape(target.encode()) + rb"' failed: " + reason, err),
                  f"{what}: stderr says {err[:300]!r}")
            check({path: sorted(files) for path, _, files in os.walk(folder)} == before,
                  f"{what}: the folder changed: {listing(folder)}")
    followed = [("to be made", "charts/made.svg"), ("to old", "charts/old.svg"), ("to link", "charts/old.svg")]
    for link, file in followed:
        what = f"--chart {link!r}"
        status, out, err = run(["--csv", "good.csv", "--chart", link], folder)
        check(status == 0, f"{what}: status {status}: {err[:300]!r}")
        check(os.path.islink(os.path.join(folder, link)), f"{what}: the link was replaced")
        made = os.path.join(folder, file)
        if check(os.path.isfile(made), f"{what}: {file} not made"):
            with open(made, "rb") as chart:
                check(b"</svg>" in chart.read(), f"{what}: {file} is no chart")
        no_temporary(os.path.join(folder, "charts"), what)
        no_temporary(folder, what)
    # Names near the limit of a name: the temporary beside them is shorter.
    for length in (230, 240, 251, 255):
        name = "c" * (length - 4) + ".svg"
        what = f"a chart name of {length} bytes"
        status, _, err = run(["--csv", "good.csv", "--chart", name], folder)
        check(status == 0, f"{what}: status {status}: {err[:200]!r}")
        check(os.path.exists(os.path.join(folder, name)), f"{what}: not written")
        no_temporary(folder, what)
        os.unlink(os.path.join(folder, name))
    # A rewrite keeps the mode, and the owner where the program may give it.
    kept = os.path.join(folder, "kept.svg")
    with open(kept, "w") as old:
        old.write("older")
    os.chmod(kept, 0o600)
    owner = (65534, 65534) if os.geteuid() == 0 else (os.getuid(), os.getgid())
    os.chown(kept, *owner)
    status, _, err = run(["--csv", "good.csv", "--chart", "kept.svg"], folder)
    info = os.stat(kept)
    check(status == 0 and stat.S_IMODE(info.st_mode) == 0o600,
          f"a rewrite: status {status}, mode {oct(stat.S_IMODE(info.st_mode))}, expected 0o600")
    check((info.st_uid, info.st_gid) == owner, f"a rewrite: owner {(info.st_uid, info.st_gid)}, expected {owner}")


def older_chart(folder):
    path = os.path.join(folder, "c.svg")
    with open(path, "w") as old:
        old.write("an older chart")
    return path


def kept_older(path, what):
    with open(path) as chart:
        check(chart.read() == "an older chart", f"{what}: the older chart was touched")


def ending_signals(scratch):
    """Whatever ends the run removes the temporary chart, then ends with
    that signal's usual status."""
    folder = os.path.join(scratch, "signals")
    os.mkdir(folder)
    many = [bar_row(i % 300) for i in range(5000)]
    write_rows(os.path.join(folder, "good.csv"), ROWS)
    write_rows(os.path.join(folder, "many.csv"), many)

    # The reader of the output gone before the first write: SIGPIPE.
    chart = older_chart(folder)
    reader, writer = os.pipe()
    os.close(reader)
    status, _, err = run(["--csv", "good.csv", "--chart", "c.svg"], folder, stdout=writer)
    os.close(writer)
    check(status == -signal.SIGPIPE, f"SIGPIPE: status {status}, expected killed by SIGPIPE: {err[:200]!r}")
    no_temporary(folder, "SIGPIPE")
    kept_older(chart, "SIGPIPE")

    # A file-size limit the chart passes: SIGXFSZ.
    status, _, err = run(["--csv", "good.csv", "--chart", "c.svg"], folder, file_size=4096)
    check(status == -signal.SIGXFSZ, f"SIGXFSZ: status {status}, expected killed by SIGXFSZ: {err[:200]!r}")
    no_temporary(folder, "SIGXFSZ")
    kept_older(chart, "SIGXFSZ")

    fed = "\n".join(ROWS[:5]) + "\n"
    reference = os.path.join(folder, "fed.csv")
    with open(reference, "w") as out:
        out.write(fed)
    want_rows = expected_output(["--csv", "fed.csv"], folder)
    os.unlink(reference)

    # Waiting for input from a pipe that stays open.
    for number, want in ((signal.SIGQUIT, -signal.SIGQUIT), (signal.SIGINT, 130), (signal.SIGTERM, 143),
                         (signal.SIGHUP, 129)):
        what = f"{signal.Signals(number).name} while the input waits"
        with open(os.path.join(scratch, "out"), "wb") as out:
            process = spawn(["--csv", "-", "--chart", "c.svg"], folder, stdin=subprocess.PIPE, stdout=out)
            process.stdin.write(fed.encode())
            process.stdin.flush()
            if check(blocked_in(process.pid, "wait"), f"{what}: never waited for input"):
                process.send_signal(number)
            status, err = ended(process)
            process.stdin.close()
        check(status == want, f"{what}: status {status}, expected {want}: {err[:200]!r}")
        no_temporary(folder, what)
        kept_older(chart, what)
        if want > 0:
            with open(os.path.join(scratch, "out"), "rb") as written:
                check(written.read() == want_rows, f"{what}: the rows read are not all written, whole")

    # Blocked in an open: a FIFO as the input without its writer, as the
    # chart without its reader.
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    opens = [(["--csv", "fifo"], "the input FIFO"), (["--csv", "fifo", "--chart", "c.svg"], "the input FIFO"),
             (["--csv", "good.csv", "--chart", "fifo"], "the chart FIFO")]
    for args, where in opens:
        for number, want in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            what = f"{signal.Signals(number).name} while opening {where} ({' '.join(args)})"
            process = spawn(args, folder)
            if check(blocked_in(process.pid, "open"), f"{what}: never blocked in the open"):
                process.send_signal(number)
            status, err = ended(process)
            check(status == want, f"{what}: status {status}, expected {want}: {err[:200]!r}")
            check(b"Interrupted" not in err, f"{what}: stderr says {err[:200]!r}")
            no_temporary(folder, what)
            kept_older(chart, what)

    # Blocked in a write: the output a pipe nobody reads, the chart a FIFO
    # whose reader takes nothing.
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    writes = [(["--csv", "many.csv", "--chart", "c.svg"], subprocess.PIPE, "the output"),
              (["--csv", "many.csv", "--chart", "fifo", "--chart-sessions", "5000"], subprocess.DEVNULL,
               "the chart FIFO")]
    for args, stdout, where in writes:
        for number, want in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            what = f"{signal.Signals(number).name} while writing {where}"
            process = spawn(args, folder, stdout=stdout)
            if check(blocked_in(process.pid, "wait"), f"{what}: never blocked in the write"):
                process.send_signal(number)
            status, err = ended(process)
            if process.stdout:
                process.stdout.close()
            check(status == want, f"{what}: status {status}, expected {want}: {err[:200]!r}")
            no_temporary(folder, what)
            kept_older(chart, what)
            drain(reader)
    os.close(reader)


def drain(fd):
    try:
        while os.read(fd, 1 << 16):
            pass
    except BlockingIOError:
        pass


def spawn(args, cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
    """A run left going, its stderr kept in a file (a pipe read here could
    keep a hung run's wait from ever ending)."""
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen([LEVELS] + args, cwd=cwd, stdin=stdin, stdout=stdout, stderr=errors,
                               preexec_fn=as_a_script_would())
    process.errors = errors
    return process


def ended(process):
    """The status and the stderr of a run signalled; None for one still
    running at the deadline."""
    try:
        status = process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        status = None
    process.errors.seek(0)
    err = process.errors.read()
    process.errors.close()
    return status, err


def main():
    scratch = tempfile.mkdtemp()
    try:
        closed_descriptors(scratch)
        unclosed_quotes(scratch)
        history_prices(scratch)
        rows_are_data(scratch)
        chart_targets(scratch)
        ending_signals(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"kestrune-levels robustness: {checks - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
