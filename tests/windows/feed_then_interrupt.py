#!/usr/bin/env python3
"""Writes FILE into the pipe FIFO and keeps the pipe open; once the reader
has taken every byte and had a moment to handle them, sends SIGINT to PID
(as a terminal does on Ctrl-C), then holds the pipe until its reader has
closed it.

Usage: feed_then_interrupt.py FIFO FILE PID"""
import fcntl
import os
import select
import signal
import struct
import sys
import termios
import time


def unread_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def main():
    fifo, path, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(path, "rb") as source:
        data = source.read()
    deadline = time.monotonic() + 60
    with open(fifo, "wb", buffering=0) as pipe:
        rest = memoryview(data)
        while rest:
            rest = rest[pipe.write(rest):]
        while unread_bytes(pipe.fileno()) > 0 and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(1.0)
        os.kill(pid, signal.SIGINT)
        watch = select.poll()
        watch.register(pipe.fileno(), select.POLLERR)
        while not watch.poll(50) and time.monotonic() < deadline:
            pass


if __name__ == "__main__":
    main()
