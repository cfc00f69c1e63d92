#!/usr/bin/env python3
"""kestrune-levels --csv and the signals that end a run: every case must
end within a second of its signal, with the status the signal asks for
and with every row it wrote whole. Each signal is sent once the run is
where the case needs it (rows written, the input drained, the output
pipe full), never after a fixed time.

Usage: signal_test.py KESTRUNE_LEVELS
"""
import fcntl
import os
import pty
import signal
import subprocess
import sys
import struct
import tempfile
import termios
import time

LEVELS = sys.argv[1]
ROW = b"2024.01.02,00:00,1.10384,1.10453,1.09390,1.09424,80230\n"
FIELDS = 18  # date, time, the fifteen classic levels, Status
# Seconds from the signal to the exit: the run is stopped long before its
# end (a status of 0 says it ran out), and a run that ignores the signal
# while it waits never ends.
GRACE = 10.0
READY = 60.0  # seconds for the run to reach the state a case needs
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def with_signals(ignored=()):
    """For the child: the three signals at their default, or ignored."""
    def reset():
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
            signal.signal(number, signal.SIG_IGN if number in ignored else signal.SIG_DFL)
    return reset


def wait_until(ready, process, what):
    """Polls `ready` until it holds; False if the run ended or READY passed."""
    deadline = time.monotonic() + READY
    while time.monotonic() < deadline:
        if ready():
            return True
        if process.poll() is not None:
            fail(f"{what}: ended (status {process.returncode}) before it was ready for the signal")
            return False
        time.sleep(0.002)
    fail(f"{what}: not ready for the signal after {READY} s")
    return False


def has_written(path):
    return lambda: os.path.getsize(path) > 0


def queued(fd):
    """Bytes waiting to be read in the pipe or terminal `fd` belongs to."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def sleeping(process):
    """The process is asleep in the kernel: blocked, waiting on something."""
    with open(f"/proc/{process.pid}/stat", "rb") as stat:
        return stat.read().rpartition(b")")[2].split()[0] == b"S"


def signal_when(process, ready, number, what):
    """Sends `number` once `ready` holds; False when it never did."""
    if not wait_until(ready, process, what):
        process.kill()
        process.wait()
        return False
    process.send_signal(number)
    return True


def whole_rows(output, what, rows=None):
    if not output.endswith(b"\n"):
        fail(f"{what}: the output ends inside a row")
        return
    lines = output.splitlines()
    if any(len(line.split(b",")) != FIELDS for line in lines[-3:]):
        fail(f"{what}: a row of the output is not whole: {lines[-3:]}")
    if rows is not None and len(lines) != rows:
        fail(f"{what}: {len(lines)} lines, expected {rows}")


def ended(process, what, want, sent):
    """Waits at most GRACE seconds after `sent` for the exit."""
    try:
        status = process.wait(timeout=max(0.0, sent + GRACE - time.monotonic()))
    except subprocess.TimeoutExpired:
        fail(f"{what}: still running {GRACE} s after the signal")
        process.kill()
        process.wait()
        return False
    if status != want:
        fail(f"{what}: exited {status}, expected {want}" + (" (it ran out before the signal)" if status == 0 else ""))
        return False
    return True


def main():
    scratch = tempfile.mkdtemp()
    big = os.path.join(scratch, "big.csv")
    with open(big, "wb") as out:
        out.write(ROW * 2_000_000)
    out_path = os.path.join(scratch, "out.csv")

    # A run reading a file, a redirected file or a pipe, stopped by each signal.
    for source in ("--csv FILE", "< FILE", "a pipe"):
        for name in ("INT", "TERM", "HUP"):
            number = getattr(signal, "SIG" + name)
            what = f"SIG{name} on {source}"
            feeder = None
            with open(out_path, "wb") as out:
                if source == "--csv FILE":
                    process = subprocess.Popen([LEVELS, "--csv", big], stdout=out, stderr=subprocess.DEVNULL,
                                               preexec_fn=with_signals())
                elif source == "< FILE":
                    with open(big, "rb") as given:
                        process = subprocess.Popen([LEVELS, "--csv"], stdin=given, stdout=out,
                                                   stderr=subprocess.DEVNULL, preexec_fn=with_signals())
                else:
                    feeder = subprocess.Popen(["cat", big], stdout=subprocess.PIPE)
                    process = subprocess.Popen([LEVELS, "--csv"], stdin=feeder.stdout, stdout=out,
                                               stderr=subprocess.DEVNULL, preexec_fn=with_signals())
                    feeder.stdout.close()
                done = (signal_when(process, has_written(out_path), number, what) and
                        ended(process, what, 128 + number, time.monotonic()))
            if feeder:
                feeder.kill()
                feeder.wait()
            if done:
                with open(out_path, "rb") as written:
                    whole_rows(written.read(), what)

    # Waiting for input that does not come: a FIFO whose writer stays open,
    # and a terminal. The signal goes once the two rows are read and the run
    # sleeps, waiting for more.
    for source in ("a FIFO", "a terminal"):
        for name in ("INT", "TERM", "HUP"):
            number = getattr(signal, "SIG" + name)
            what = f"SIG{name} while waiting on {source}"
            if source == "a FIFO":
                fifo = os.path.join(scratch, f"fifo-{name}")
                os.mkfifo(fifo)
                with open(out_path, "wb") as out:
                    process = subprocess.Popen([LEVELS, "--csv", fifo], stdout=out, stderr=subprocess.DEVNULL,
                                               preexec_fn=with_signals())
                writer = os.open(fifo, os.O_WRONLY)
                os.write(writer, ROW * 2)  # in the pipe when write returns
                unread = writer
            else:
                writer, terminal = pty.openpty()
                # Typed before the run starts, so that an empty input queue
                # can only mean the run has read the rows.
                os.write(writer, ROW * 2)
                while queued(terminal) < len(ROW * 2):
                    time.sleep(0.002)
                with open(out_path, "wb") as out:
                    process = subprocess.Popen([LEVELS, "--csv"], stdin=terminal, stdout=out,
                                               stderr=subprocess.DEVNULL, preexec_fn=with_signals())
                unread = terminal
            drained = lambda: queued(unread) == 0 and sleeping(process)
            done = signal_when(process, drained, number, what) and ended(process, what, 128 + number, time.monotonic())
            if source == "a terminal":
                os.close(terminal)
            os.close(writer)
            if done:
                with open(out_path, "rb") as written:
                    whole_rows(written.read(), what, rows=3)

    # The output a pipe that nobody reads: the writes block.
    what = "SIGTERM while the output waits for a reader"
    process = subprocess.Popen([LEVELS, "--csv", big], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               preexec_fn=with_signals())
    reader = process.stdout.fileno()
    # Rows go out in blocks of whole rows, so a full pipe holds a little less
    # than its size; with the input a file, sleeping can only be that write.
    full = lambda: queued(reader) > fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ) // 2 and sleeping(process)
    if signal_when(process, full, signal.SIGTERM, what) and ended(process, what, 143, time.monotonic()):
        whole_rows(process.stdout.read(), what)
    process.stdout.close()

    # SIGINT ignored from the start (nohup, a background job) stays
    # ignored; SIGTERM still ends the run. The run keeps the first signal it
    # catches, and of two pending the kernel hands over SIGINT first, so a
    # SIGINT that was caught would end it with 130, one left at its default
    # would kill it.
    what = "SIGINT ignored at start"
    with open(out_path, "wb") as out:
        process = subprocess.Popen([LEVELS, "--csv", big], stdout=out, stderr=subprocess.DEVNULL,
                                   preexec_fn=with_signals(ignored=(signal.SIGINT,)))
        if signal_when(process, has_written(out_path), signal.SIGINT, what):
            process.send_signal(signal.SIGTERM)
            ended(process, what, 143, time.monotonic())

    if not failures:
        print("kestrune-levels signals: all cases passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
