"""pivots on a path: the file read by the command line's own reader, the
result its CSV field for field, its bad rows its reports."""
import csv
import io
import pathlib
import re
import subprocess

import numpy as np
import pytest

import kestrune
from conftest import csv_of, make_history

LAYOUTS = pathlib.Path(__file__).resolve().parents[1] / "cli" / "layouts"


def cli_on_file(program, path, args):
    done = subprocess.run([program, *args, "--csv", str(path)], capture_output=True, timeout=120)
    return done.returncode, list(csv.reader(io.StringIO(done.stdout.decode()))), done.stderr.decode()


def options_of(args):
    """The module's options for the command line's ARGS."""
    options, it = {"period": None}, iter(args)
    for arg in it:
        if arg == "--every-bar":
            options["every_bar"] = True
        else:
            options[arg[2:].replace("-", "_")] = next(it)
    return options


def assert_as_the_command_line(program, path, args):
    status, rows, stderr = cli_on_file(program, path, args)
    if status == 2:
        # Refused whole: the module raises the command line's words.
        with pytest.raises(ValueError) as refused:
            kestrune.pivots(path, errors="skip", **options_of(args))
        assert str(refused.value) in stderr
        return
    assert status in (0, 1), stderr
    result = kestrune.pivots(path, texts=True, errors="skip", **options_of(args))
    values = kestrune.pivots(path, errors="skip", **options_of(args))
    names = list(result.columns)
    header, body = rows[0], rows[1:]
    level_names = [n for n in names if n not in ("date", "time", "period", "status")]
    assert len(result) == len(body)
    if "--every-bar" in args:
        width = len(header) - len(level_names) - 1
        got = [[t or "" for t in row[:-1]] + [row[-1] if isinstance(row[-1], str) else ""]
               for row in result.itertuples(index=False)]
        assert got == [r[width:] for r in body]
    else:
        assert [n.lower() for n in header] == [n.lower() for n in names]
        assert [[str(v) for v in row] for row in result.itertuples(index=False)] == body
    for name in level_names:
        for text, value in zip(result[name], values[name]):
            assert (np.isnan(value) if text is None else float(text) == value), (name, text, value)
    reported = re.findall(r"^(\d+): (.*)$", stderr, re.M)
    said = [(b.row, b.reason) for b in result.attrs["bad_rows"]]
    said += [(int(n), r) for n, r in (note.split(": ", 1) for note in result.attrs["notes"] if note[0].isdigit())]
    assert sorted(said) == sorted((int(n), r) for n, r in reported)


@pytest.mark.parametrize("sample", sorted(p.name for p in LAYOUTS.glob("*.csv")))
def test_layout_samples_as_the_command_line(kestrune_levels, sample):
    assert_as_the_command_line(kestrune_levels, LAYOUTS / sample, ["--period", "day"])


def with_bad_rows(rows, seed):
    rows = [list(r) for r in rows]
    for i in range(seed % 7 + 3, len(rows), 89 + seed):
        rows[i][3 + i % 3] = "" if i % 2 else "x1.5"
    return rows


@pytest.mark.parametrize("method", kestrune.METHODS)
@pytest.mark.parametrize("args", [["--period", "day"], ["--period", "week"], ["--period", "month"],
                                  ["--period", "day", "--every-bar"], [],
                                  ["--period", "day", "--day-start", "17:00"]])
def test_generated_histories_as_the_command_line(kestrune_levels, tmp_path, method, args):
    path = tmp_path / "history.csv"
    path.write_text(csv_of(with_bad_rows(make_history(len(args) + 5, 1500, minutes=97), 5)))
    assert_as_the_command_line(kestrune_levels, path, ["--method", method, *args])


def test_newest_first_as_the_command_line(kestrune_levels, tmp_path):
    path = tmp_path / "newest.csv"
    path.write_text(csv_of(list(reversed(make_history(9, 900, minutes=60)))))
    assert_as_the_command_line(kestrune_levels, path, ["--period", "day"])
    status, _, stderr = cli_on_file(kestrune_levels, path, ["--period", "day", "--every-bar"])
    assert status == 2
    with pytest.raises(ValueError) as refused:
        kestrune.pivots(path, every_bar=True)
    assert str(refused.value) == stderr.strip().split(": ", 1)[-1] or str(refused.value) in stderr


def test_date_order_as_the_command_line(kestrune_levels, tmp_path):
    path = tmp_path / "slash.csv"
    path.write_text("Date,Open,High,Low,Close\n01/02/2024,1.1,1.2,1.0,1.15\n01/03/2024,1.15,1.25,1.1,1.2\n"
                    "01/04/2024,1.2,1.3,1.1,1.25\n")
    with pytest.raises(ValueError, match="--date-order"):
        kestrune.pivots(path)
    for order in ("DMY", "MDY"):
        assert_as_the_command_line(kestrune_levels, path, ["--period", "day", "--date-order", order])
    assert list(kestrune.pivots(path, date_order="MDY")["period"]) == ["2024-01-02", "2024-01-03", "2024-01-04"]
    with pytest.raises(ValueError, match="date_order"):
        kestrune.pivots(path, date_order="YMD")


@pytest.mark.parametrize("text, words", [
    ("Date,Open,High,Low\n2024-01-02,1,2,0.5\n", "close"),
    ("Open,High,Low,Close\n1,2,0.5,1.5\n", "date"),
    ("what,is,this\n", "header"),
])
def test_a_file_the_command_line_refuses_is_refused(kestrune_levels, tmp_path, text, words):
    path = tmp_path / "bad.csv"
    path.write_text(text)
    status, _, stderr = cli_on_file(kestrune_levels, path, ["--period", "day"])
    assert status == 2
    with pytest.raises(ValueError) as refused:
        kestrune.pivots(path)
    assert str(refused.value) in stderr
    assert words in str(refused.value).lower()


def test_a_bad_row_names_its_line_and_reason(tmp_path):
    path = tmp_path / "bad_row.csv"
    path.write_text("Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n2024-01-03,1,,0.5,1.5\n"
                    "2024-01-04,1,2,0.5,1.5\n")
    with pytest.raises(ValueError, match=r"^3: .*high"):
        kestrune.pivots(path)
    skipped = kestrune.pivots(path, errors="skip")
    assert [b.row for b in skipped.attrs["bad_rows"]] == [3]
    assert list(skipped.index) == [2, 4]


def test_a_missing_file_is_said(tmp_path):
    with pytest.raises(ValueError, match="nothing.csv"):
        kestrune.pivots(tmp_path / "nothing.csv")
