#!/usr/bin/env python3
"""Reads CSV on stdin by RFC 4180 and fails unless it is valid and every
record has the header's number of fields. Prints each data row's first
field, as a Python literal, one per line."""
import sys


def records(data):
    fields, field, i, n = [], [], 0, len(data)
    while i < n:
        if data[i] == '"':
            i += 1
            while True:
                j = data.find('"', i)
                if j < 0:
                    sys.exit("a quoted field never ends")
                field.append(data[i:j])
                if data[j + 1:j + 2] == '"':
                    field.append('"')
                    i = j + 2
                    continue
                i = j + 1
                break
            if i < n and data[i] not in ',\n':
                sys.exit(f"text after a quoted field at {i}")
        else:
            j = i
            while j < n and data[j] not in ',\n':
                if data[j] in '"\r':
                    sys.exit(f"{data[j]!r} in an unquoted field at {j}")
                j += 1
            field.append(data[i:j])
            i = j
        fields.append(''.join(field))
        field = []
        if i >= n:
            sys.exit("the last record has no line end")
        if data[i] == '\n':
            yield fields
            fields = []
        i += 1
    if fields:
        sys.exit("the last record has no line end")


data = sys.stdin.buffer.read().decode('latin-1')
rows = list(records(data)) if data else []
if rows:
    width = len(rows[0])
    for number, row in enumerate(rows[1:], 2):
        if len(row) != width:
            sys.exit(f"record {number} has {len(row)} fields, the header {width}")
    for row in rows[1:]:
        print(repr(row[0]))
