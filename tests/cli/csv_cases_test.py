#!/usr/bin/env python3
"""kestrune-levels --csv on small inputs, by tables: RFC 4180 records and
headers, the order of a history and the time of its rows, and reports
that echo what was read. Each case gives the input, the options, the exit
status, the dates (first fields) of the rows written and the reports.

Usage: csv_cases_test.py KESTRUNE_LEVELS
"""
import subprocess
import sys

LEVELS = sys.argv[1]
H = "date,time,open,high,low,close\n"
failures = []


def bar(date, time="00:00", o="1.1", h="1.2", l="1.0", c="1.15", d=","):
    return d.join([date, time, o, h, l, c]) + "\n"


def run(text, options):
    done = subprocess.run([LEVELS, *options, "--csv"], input=text.encode("latin-1"), capture_output=True)
    return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")


def first_fields(output):
    """The first field of each row after the header, by RFC 4180."""
    rows, i, n = [], 0, len(output)
    fields, field, start = [], "", True
    while i < n:
        if output[i] == '"':
            j = i + 1
            while True:
                k = output.index('"', j)
                field += output[j:k]
                if output[k + 1:k + 2] == '"':
                    field += '"'
                    j = k + 2
                    continue
                i = k + 1
                break
        else:
            k = i
            while output[k] not in ",\n":
                k += 1
            field += output[i:k]
            i = k
        fields.append(field)
        field = ""
        if output[i] == "\n":
            rows.append(fields)
            fields = []
        i += 1
    return [r[0] for r in rows[1:]]


def check(table, name):
    for what, text, options, status, dates, reports in table:
        got_status, out, err = run(text, options)
        label = f"{name}: {what}"
        if got_status != status:
            fail(f"{label}: exited {got_status}, expected {status}: {err.strip()}")
        got_dates = first_fields(out) if out else []
        if dates is not None and got_dates != dates:
            fail(f"{label}: rows {got_dates}, expected {dates}")
        if reports is not None and sorted(err.splitlines()) != sorted(reports):
            fail(f"{label}: said {err.splitlines()}, expected {reports}")


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


RECORDS = [
    ("a quoted line break is part of its field, not a row",
     H[:-1] + ",note\n" + bar("2024.01.03")[:-1] + ',"see\n2099.01.03,00:00,9,9.5,8,9,x"\n' + bar("2024.01.04"),
     [], 0, ["2024.01.03", "2024.01.04"], []),
    ("a quoted date holding a CR LF",
     H + '"2024.01.03\r\nlate",00:00,1.1,1.2,1.0,1.15\r\n', [], 0, ["2024.01.03\r\nlate"], []),
    ("a field never closed is one bad record to the end",
     H + bar("2024.01.03") + '"2024.01.04,00:00,1,1,1,1\n' + bar("2024.01.05"), [], 1, ["2024.01.03"],
     ["3: a quoted field is not closed"]),
    ("a quote inside an unquoted field is data", H + bar('20"24'), [], 0, ['20"24'], []),
    ("text after a closing quote", H + '"a"b' + bar("")[0:], [], 1, [], ["2: text after the closing quote of a field"]),
    ("a stray quote in a header name",
     "date,time,high,low,close,open,\"x\"y\n2024.01.03,00:00,1.2,1.0,1.15,1.1,z\n", [], 0, ["2024.01.03"], []),
    ("a header name starting with a digit",
     "date,50-day MA,high,low,close\n2024.01.03,1.1,1.2,1.0,1.15\n", [], 0, ["2024.01.03"], []),
    ("a first line neither header nor row", "symbol,bid,ask\nEURUSD,1.1,1.2\n", [], 2, [],
     ["kestrune-levels: line 1 is neither a header naming the columns nor a row of a layout read: "
      "'symbol,bid,ask' holds 3 fields (text, text, text); without a header a line must be one of "
      "date,time,open,high,low,close[,volume]; date,time,open,high,low,close,tickvol,vol,spread; "
      "datetime,open,high,low,close,volume; else give the file a header naming its columns"]),
    ("a semicolon header with commas in a quoted name",
     'date;time;open;high;low;close;"Note, a, b, c, d, e, f"\n' + bar("2024.01.03", d=";")[:-1] + ";x\n",
     [], 0, ["2024.01.03"], []),
    ("a tab header with commas in a quoted name",
     'date\ttime\topen\thigh\tlow\tclose\t"Note, a, b, c, d, e, f"\n' + bar("2024.01.03", d="\t")[:-1] + "\tx\n",
     [], 0, ["2024.01.03"], []),
    ("no header, the terminal's layout", bar("2024.01.03") + bar("2024.01.04"), [], 0,
     ["2024.01.03", "2024.01.04"], []),
]

ORDER = [
    ("one early row out of place does not turn the order",
     H + "".join(bar(d) for d in ["2024.01.05", "2024.01.04", "2024.01.08", "2024.01.09", "2024.01.10",
                                  "2024.01.11", "2024.01.12", "2024.01.15"]),
     ["--period", "week"], 1, ["2024.01.05", "2024.01.08", "2024.01.15"],
     ["3: '2024.01.04' is out of order: the history runs oldest first",
      "kestrune-levels: the first period, 2024-W01, is not complete",
      "kestrune-levels: the last period, 2024-W03, is not complete"]),
    ("newest first, one row out of place",
     H + "".join(bar(d) for d in ["2024.01.12", "2024.01.11", "2024.01.15", "2024.01.10", "2024.01.09"]),
     ["--period", "day"], 1, ["2024.01.09", "2024.01.10", "2024.01.11", "2024.01.12"],
     ["4: '2024.01.15' is out of order: the history runs newest first"]),
    ("an empty time is a bad row", H + bar("2024.01.03") + bar("2024.01.03", time=""), ["--period", "day"], 1,
     ["2024.01.03"], ["3: '' is not a time of day"]),
    ("time going backwards within a day",
     H + bar("2024.01.03", "08:00") + bar("2024.01.03", "10:00") + bar("2024.01.03", "09:00")
     + bar("2024.01.04", "08:00") + bar("2024.01.04", "09:00"),
     ["--period", "day"], 1, ["2024.01.03", "2024.01.04"],
     ["4: '2024.01.03 09:00' is out of order: within a day the rows run oldest first"]),
    ("days newest first, each day's bars oldest first: the open is the morning's",
     H + bar("2024.01.04", "08:00", o="2.0") + bar("2024.01.04", "09:00", o="2.5")
     + bar("2024.01.03", "08:00", o="1.0") + bar("2024.01.03", "09:00", o="1.5"),
     ["--period", "day", "--method", "demark"], 0, ["2024.01.03", "2024.01.04"], []),
    ("a session pushed past 9999-12-31", H + bar("9999.12.30", "18:00") + bar("9999.12.31", "18:00"),
     ["--period", "day", "--day-start", "17:00"], 1, ["9999.12.30"],
     ["3: '9999.12.31' at '18:00' counts toward a day after 9999-12-31"]),
    ("woodie on a newest-first history takes the following day's open",
     "Date,Open,High,Low,Close\n" + "03-Jan-24,1.3,1.4,1.2,1.35\n02-Jan-24,1.1,1.2,1.0,1.15\n",
     ["--method", "woodie"], 0, ["02-Jan-24"],
     ["2: no row: woodie levels need the open of the bar that follows"]),
    ("the last period stops inside its month",
     H + bar("2024.01.30") + bar("2024.01.31") + bar("2024.02.01"), ["--period", "month"], 0,
     ["2024.01.30", "2024.02.01"], ["kestrune-levels: the first period, 2024-01, is not complete",
                                    "kestrune-levels: the last period, 2024-02, is not complete"]),
    ("a first period that starts on its first weekday, a Monday, is complete",
     H + bar("2024.01.01") + bar("2024.01.02") + bar("2024.02.01"), ["--period", "month"], 0,
     ["2024.01.01", "2024.02.01"], ["kestrune-levels: the last period, 2024-02, is not complete"]),
    ("a week opened by its Sunday session is complete",
     H + bar("2024.01.07") + bar("2024.01.08") + bar("2024.01.12"), ["--period", "week"], 0,
     ["2024.01.07"], []),
]

ESCAPES = [
    ("control characters in a field reach stderr escaped",
     H + "2024.01.03,00:00,1.1,\x1b]0;title\x07\x1b[31m,1.0,1.15\n", [], 1, [],
     ["2: ''$'\\033'']0;title'$'\\a\\033''[31m' in the high column is not a price"]),
    ("bytes that are not UTF-8", H + "2024.01.03,00:00,1.1,\xff\xfe,1.0,1.15\n", [], 1, [],
     ["2: ''$'\\377\\376' in the high column is not a price"]),
]


def main():
    check(RECORDS, "records")
    check(ORDER, "order")
    check(ESCAPES, "escapes")
    # The Woodie case's levels: the newest row's pivot from the following
    # (newer) day's open 1.3: (1.2 + 1.0 + 2 * 1.3) / 4 = 1.2.
    status, out, _ = run(ORDER[6][1], ["--method", "woodie"])
    if out.splitlines()[1:] and not out.splitlines()[1].startswith("02-Jan-24,1.2,"):
        fail(f"woodie newest first: {out.splitlines()[1:]}")
    # Days newest first, bars oldest first: DeMark's open is the day's first
    # bar in time, 1.0, its close the last, 1.15 > 1.0.
    _, out, _ = run(ORDER[4][1], ["--period", "day", "--method", "demark"])
    if not out.splitlines()[1].endswith("Close > Pivot Point") or ",2024-01-03," not in out.splitlines()[1]:
        fail(f"days newest first, bars oldest first: {out.splitlines()[1:]}")
    # Usage: --csv twice, --csv '', --help with a bad option either side.
    for args, want in ([["--csv", "a", "--csv", "b"], 64], [["--csv", ""], 64], [["--help", "--bogus"], 64],
                       [["--bogus", "--help"], 64], [["--help"], 0]):
        got = subprocess.run([LEVELS, *args], capture_output=True).returncode
        if got != want:
            fail(f"{args}: exited {got}, expected {want}")
    # A file name echoed escaped.
    err = subprocess.run([LEVELS, "--csv", "/nonexistent/\x1b[2J"], capture_output=True).stderr.decode()
    if "\x1b" in err or "'/nonexistent/'$'\\033''[2J'" not in err:
        fail(f"file name in a report: {err!r}")
    if not failures:
        print("kestrune-levels --csv cases: all passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
