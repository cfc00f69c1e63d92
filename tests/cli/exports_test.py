#!/usr/bin/env python3
"""Exports as traders bring them, each written from its published
description, a few rows each, with kestrune-levels' whole output written
out: the layouts once misread (a date and time in one field taken for the
terminal's layout one place off, a Gmt time column, a charting site's unix
or ISO times, a database's HHMMSS times, blanks in --every-bar) now read
right, or refused at line 1; slash dates either way with and without
--date-order; a history whose first rows give no date or time stopped with
one line. CPR keeps the rows short: P, BC, TC and the status.

Usage: exports_test.py KESTRUNE_LEVELS
"""
import subprocess
import sys

LEVELS = sys.argv[1]
failures = []

ARCHIVE = "20240102 170000;1.10000;1.10100;1.09900;1.10050;0\n20240102 170100;1.10050;1.10200;1.10000;1.10150;0\n"
GMT = ("Gmt time,Open,High,Low,Close,Volume\n02.01.2024 00:00:00.000,1.1,1.2,1.0,1.15,5.5\n"
       "02.01.2024 01:00:00.000,1.15,1.25,1.1,1.2,5.5\n03.01.2024 00:00:00.000,1.2,1.3,1.1,1.25,5.5\n")
SLASH = "Date,Open,High,Low,Close\n01/02/2024,1.1,1.2,1.0,1.15\n01/03/2024,1.15,1.25,1.1,1.2\n01/04/2024,1.2,1.3,1.1,1.25\n"
LAYOUTS_READ = ("without a header a line must be one of date,time,open,high,low,close[,volume]; "
                "date,time,open,high,low,close,tickvol,vol,spread; datetime,open,high,low,close,volume; "
                "else give the file a header naming its columns")
DATE_FORMS = ("dates such as 2024.01.02, 2024-01-02, 20240102, 02.01.2024 (day first), 01/02/2024 or "
              "02-Jan-2024, alone or with their time (2024-01-02 17:00:00, 2024-01-02T17:00:00Z), or unix "
              "time in seconds or milliseconds")


def junk_dates(count):
    return "date,time,open,high,low,close\n" + "".join(f"d{i},00:00,1.1,1.2,1.0,1.15\n" for i in range(1, count + 1))


# What, the input, the options, the exit status, stdout, stderr.
CASES = [
    ("a date and time in one field, six fields, no header: its own layout",
     ARCHIVE, [], 0,
     "date,P,BC,TC,Status\n"
     "20240102 170000,1.1002,1.1,1.1003,Close > Pivot Point\n"
     "20240102 170100,1.1012,1.101,1.1013,Close > Pivot Point\n", ""),
    ("the same with a seventh field: no layout, refused at line 1",
     ARCHIVE.replace(";0\n", ";0;0\n", 1), [], 2, "",
     "kestrune-levels: line 1 is neither a header naming the columns nor a row of a layout read: "
     "'20240102 170000;1.10000;1.10100;1.09900;1.10050;0;0' holds 7 fields (date and time, price, price, "
     "price, price, whole number, whole number); " + LAYOUTS_READ + "\n"),
    ("the terminal's layout with a field too many in front: refused, not read shifted",
     "EURUSD,2024.01.02,00:00,1.1,1.2,1.0,1.15,5\n", [], 2, "",
     "kestrune-levels: line 1 is neither a header naming the columns nor a row of a layout read: "
     "'EURUSD,2024.01.02,00:00,1.1,1.2,1.0,1.15,5' holds 8 fields (text, date, time, price, price, price, "
     "price, whole number); " + LAYOUTS_READ + "\n"),
    ("a Gmt time column, dotted dates day first: each row's date and time as written",
     GMT, [], 0,
     "date,P,BC,TC,Status\n"
     "02.01.2024 00:00:00.000,1.12,1.1,1.13,Close > Pivot Point\n"
     "02.01.2024 01:00:00.000,1.1833,1.175,1.1917,Close > Pivot Point\n"
     "03.01.2024 00:00:00.000,1.22,1.2,1.23,Close > Pivot Point\n", ""),
    ("a Gmt time column grouped into days",
     GMT, ["--period", "day"], 0,
     "date,period,P,BC,TC,Status\n"
     "02.01.2024 00:00:00.000,2024-01-02,1.15,1.125,1.175,Close > Pivot Point\n"
     "03.01.2024 00:00:00.000,2024-01-03,1.22,1.2,1.23,Close > Pivot Point\n", ""),
    ("a time column in unix seconds and milliseconds, UTC",
     "time,open,high,low,close\n1704214800,1.1,1.2,1.0,1.15\n1704218400000,1.15,1.25,1.1,1.2\n"
     "1704301200,1.2,1.3,1.1,1.25\n", ["--period", "day"], 0,
     "date,period,P,BC,TC,Status\n"
     "1704214800,2024-01-02,1.15,1.125,1.175,Close > Pivot Point\n"
     "1704301200,2024-01-03,1.22,1.2,1.23,Close > Pivot Point\n", ""),
    ("a time column in ISO 8601 with an offset: each time at its own clock",
     "time,open,high,low,close\n2024-01-02T23:00:00-05:00,1.1,1.2,1.0,1.15\n"
     "2024-01-03T00:30:00-05:00,1.15,1.25,1.1,1.2\n", ["--period", "day"], 0,
     "date,period,P,BC,TC,Status\n"
     "2024-01-02T23:00:00-05:00,2024-01-02,1.12,1.1,1.13,Close > Pivot Point\n"
     "2024-01-03T00:30:00-05:00,2024-01-03,1.1833,1.175,1.1917,Close > Pivot Point\n", ""),
    ("a database's <DATE> YYYYMMDD and <TIME> HHMMSS or HHMM",
     "<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>\n20240102,000000,1.1,1.2,1.0,1.15\n"
     "20240102,1200,1.15,1.25,1.1,1.2\n20240103,000000,1.2,1.3,1.1,1.25\n", ["--period", "day"], 0,
     "date,time,period,P,BC,TC,Status\n"
     "20240102,000000,2024-01-02,1.15,1.125,1.175,Close > Pivot Point\n"
     "20240103,000000,2024-01-03,1.22,1.2,1.23,Close > Pivot Point\n", ""),
    ("--every-bar writes each unquoted field with its blanks, a quoted one's value",
     'Date,Time,Open,High,Low,Close,Note\n2024.01.02,00:00, 1.1 ,1.2,1.0,1.15, a b \n'
     '2024.01.03,00:00,1.1,1.2,1.0,1.15,"  q  " \n', ["--period", "day", "--every-bar"], 0,
     "Date,Time,Open,High,Low,Close,Note,P,BC,TC,Status\n"
     "2024.01.02,00:00, 1.1 ,1.2,1.0,1.15, a b ,,,,\n"
     "2024.01.03,00:00,1.1,1.2,1.0,1.15,  q  ,1.12,1.1,1.13,Close > Pivot Point\n", ""),
    ("slash dates either way, no --date-order: refused, naming it",
     SLASH, ["--period", "week"], 2, "",
     "kestrune-levels: the slash dates may be day first or month first (line 2: '01/02/2024'), and none of "
     "the 3 rows read has a number above 12 to tell: give --date-order DMY|MDY\n"),
    ("slash dates either way, month first",
     SLASH, ["--period", "week", "--date-order", "MDY"], 0,
     "date,period,P,BC,TC,Status\n01/02/2024,2024-W01,1.18,1.15,1.22,Close > Pivot Point\n",
     "kestrune-levels: the first period, 2024-W01, is not complete\n"
     "kestrune-levels: the last period, 2024-W01, is not complete\n"),
    ("slash dates either way, day first",
     SLASH, ["--period", "week", "--date-order", "DMY"], 0,
     "date,period,P,BC,TC,Status\n"
     "01/02/2024,2024-W05,1.12,1.1,1.13,Close > Pivot Point\n"
     "01/03/2024,2024-W09,1.1833,1.175,1.1917,Close > Pivot Point\n"
     "01/04/2024,2024-W14,1.22,1.2,1.23,Close > Pivot Point\n",
     "kestrune-levels: the first period, 2024-W05, is not complete\n"
     "kestrune-levels: the last period, 2024-W14, is not complete\n"),
    ("slash dates told by a day above 12, the rows before it read day first too",
     SLASH.replace("01/04/2024", "13/04/2024"), ["--period", "day"], 0,
     "date,period,P,BC,TC,Status\n"
     "01/02/2024,2024-02-01,1.12,1.1,1.13,Close > Pivot Point\n"
     "01/03/2024,2024-03-01,1.1833,1.175,1.1917,Close > Pivot Point\n"
     "13/04/2024,2024-04-13,1.22,1.2,1.23,Close > Pivot Point\n", ""),
    ("slash dates told month first by a day above 12 in the second place",
     SLASH.replace("01/04/2024", "01/13/2024"), ["--period", "week"], 0,
     "date,period,P,BC,TC,Status\n01/02/2024,2024-W01,1.15,1.125,1.175,Close > Pivot Point\n"
     "01/13/2024,2024-W02,1.22,1.2,1.23,Close > Pivot Point\n",
     "kestrune-levels: the first period, 2024-W01, is not complete\n"),
    ("a slash date against the order told: a bad row",
     SLASH.replace("01/02/2024", "31/01/2024").replace("01/03/2024", "01/02/2024").replace("01/04/2024", "01/13/2024"),
     ["--period", "month"], 1,
     "date,period,P,BC,TC,Status\n31/01/2024,2024-01,1.12,1.1,1.13,Close > Pivot Point\n"
     "01/02/2024,2024-02,1.1833,1.175,1.1917,Close > Pivot Point\n",
     "4: '01/13/2024' is not a date\nkestrune-levels: the first period, 2024-01, is not complete\n"
     "kestrune-levels: the last period, 2024-02, is not complete\n"),
    ("dates unreadable from the first row: five reports, then one line, nothing written",
     junk_dates(7), ["--period", "day"], 2, "",
     "".join(f"{i + 1}: 'd{i}' is not a date\n" for i in range(1, 6)) +
     "kestrune-levels: the first 5 rows have no date that can be read (line 6: 'd5'): expected " + DATE_FORMS + "\n"),
    ("four unreadable dates and then a good one: every bad row reported, the run goes on",
     junk_dates(4) + "2024.01.02,00:00,1.1,1.2,1.0,1.15\nd9,00:00,1.1,1.2,1.0,1.15\n", ["--period", "day"], 1,
     "date,time,period,P,BC,TC,Status\n2024.01.02,00:00,2024-01-02,1.12,1.1,1.13,Close > Pivot Point\n",
     "".join(f"{i + 1}: 'd{i}' is not a date\n" for i in range(1, 5)) + "7: 'd9' is not a date\n"),
    ("times unreadable from the first row",
     "date,time,open,high,low,close\n" + "".join(f"2024.01.0{d},25:00,1.1,1.2,1.0,1.15\n" for d in range(2, 9)),
     ["--period", "day"], 2, "",
     "".join(f"{i}: '25:00' is not a time of day\n" for i in range(2, 7)) +
     "kestrune-levels: the first 5 rows have no time of day that can be read (line 6: '25:00'): expected "
     "times of day such as 17:00, 17:00:00, 1700 or 170000\n"),
    ("a time alone named, holding times of day only: no date, stopped",
     "time,open,high,low,close\n" + "".join(f"0{h}:00,1.1,1.2,1.0,1.15\n" for h in range(6)),
     ["--period", "day"], 2, "",
     "".join(f"{h + 2}: '0{h}:00' is not a date\n" for h in range(5)) +
     "kestrune-levels: the first 5 rows have no date that can be read (line 6: '04:00'): expected " + DATE_FORMS + "\n"),
    ("names as people write them: Date (UTC), blanks, Adj Close beside Close",
     "Date (UTC), Open ,HIGH,low,Close,Adj Close\n2024-01-02,1.1,1.2,1.0,1.15,0.5\n", [], 0,
     "date,P,BC,TC,Status\n2024-01-02,1.12,1.1,1.13,Close > Pivot Point\n", ""),
]


def main():
    for what, text, options, status, out, err in CASES:
        done = subprocess.run([LEVELS, "--method", "cpr", *options, "--csv"], input=text.encode(),
                              capture_output=True, timeout=60)
        got = (done.returncode, done.stdout.decode(), done.stderr.decode())
        if got != (status, out, err):
            failures.append(what)
            print(f"FAIL: {what}:\n  got      {got!r}\n  expected {(status, out, err)!r}")
    print(f"{len(CASES)} exports, {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
