#!/usr/bin/env python3
"""Writes FILE into the pipe FIFO and keeps the pipe open; once the reader
has taken every byte and is waiting for more, sends SIGINT to PID (as a
terminal does on Ctrl-C), then holds the pipe until its reader has closed
it. Exits 1, saying why, when the reader never came to wait.

"Waiting for more" is read off /proc: a thread of PID asleep in a read of
the FIFO (under Wine the program's reads are made by a thread of their own,
on a descriptor of the FIFO that Wine was handed), or in a poll that names
it, while the pipe is empty. A reader asks for more only once it has
handled every whole line it holds, so by then every row of FILE is
handled.

Usage: feed_then_interrupt.py FIFO FILE PID"""
import fcntl
import os
import platform
import select
import signal
import struct
import sys
import termios
import time

DEADLINE_SECONDS = 120

# System call numbers: a read, and the polls.
SYSCALLS = {
    "x86_64": {"read": {0}, "poll": {7, 271}},
    "aarch64": {"read": {63}, "poll": {73}},
}[platform.machine()]


def unread_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def descriptors_of(pid, identity):
    """The numbers under which process PID holds the file (st_dev, st_ino)."""
    found = set()
    for name in os.listdir(f"/proc/{pid}/fd"):
        try:
            status = os.stat(f"/proc/{pid}/fd/{name}")
        except OSError:
            continue
        if (status.st_dev, status.st_ino) == identity:
            found.add(int(name))
    return found


def polled(pid, address, count):
    """The descriptors of the pollfd array at ADDRESS in process PID."""
    with open(f"/proc/{pid}/mem", "rb") as memory:
        memory.seek(address)
        entries = memory.read(8 * count)
    return {struct.unpack_from("i", entries, 8 * index)[0] for index in range(len(entries) // 8)}


def waits_on(pid, identity):
    """True when a thread of PID sleeps in a read or a poll of the file."""
    try:
        descriptors = descriptors_of(pid, identity)
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{pid}/task/{task}/syscall") as call:
                fields = call.read().split()
            if state != "S" or len(fields) < 3 or not fields[0].isdigit():
                continue
            number, first, second = int(fields[0]), int(fields[1], 16), int(fields[2], 16)
            if number in SYSCALLS["read"] and first in descriptors:
                return True
            if number in SYSCALLS["poll"] and 0 < second <= 64 and polled(pid, first, second) & descriptors:
                return True
    except (FileNotFoundError, ProcessLookupError):
        pass  # a thread, or the process, has just ended
    return False


def main():
    fifo, path, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(path, "rb") as source:
        data = source.read()
    status = os.stat(fifo)
    identity = (status.st_dev, status.st_ino)
    deadline = time.monotonic() + DEADLINE_SECONDS
    waited = False
    with open(fifo, "wb", buffering=0) as pipe:
        rest = memoryview(data)
        while rest:
            rest = rest[pipe.write(rest):]
        while time.monotonic() < deadline:
            if unread_bytes(pipe.fileno()) == 0 and waits_on(pid, identity):
                waited = True
                break
            time.sleep(0.01)
        os.kill(pid, signal.SIGINT)
        watch = select.poll()
        watch.register(pipe.fileno(), select.POLLERR)
        while not watch.poll(50) and time.monotonic() < deadline + DEADLINE_SECONDS:
            pass
    if not waited:
        print(f"feed_then_interrupt: process {pid} never came to wait for more of {fifo} "
              f"within {DEADLINE_SECONDS} s; interrupted all the same", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
