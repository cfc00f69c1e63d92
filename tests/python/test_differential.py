"""The module against kestrune-levels over generated histories: every
method, every period, --every-bar, one row a bar, newest first, bad rows.
The module's texts equal the command line's CSV field for field, and its
floats are those texts' values."""
import re

import numpy as np
import pandas as pd
import pytest

import kestrune
from conftest import csv_of, make_history, run_cli

METHODS = ["classic", "fibonacci", "woodie", "demark", "cpr"]


def frame_of(rows):
    index = pd.DatetimeIndex([pd.Timestamp(f"{r[0].replace('.', '-')} {r[1]}") for r in rows])
    prices = {name: [float(r[i]) if r[i] else np.nan for r in rows]
              for i, name in enumerate(["open", "high", "low", "close"], start=2)}
    return pd.DataFrame(prices, index=index)


def with_bad_rows(rows, seed):
    """Some rows with a price left out, as a bad export has them."""
    rows = [list(r) for r in rows]
    for i in range(seed % 7 + 3, len(rows), 97 + seed):
        rows[i][3 + i % 3] = ""
    return rows


def cli_bad_rows(stderr):
    """{row: reason} from the "LINE: reason" reports (line 1 the header)."""
    return {int(m.group(1)) - 2: m.group(2) for m in re.finditer(r"^(\d+): (.*)$", stderr, re.M)}


def module_both(data, **options):
    texts = kestrune.pivots(data, texts=True, errors="skip", **options)
    values = kestrune.pivots(data, errors="skip", **options)
    return texts, values


def assert_floats_are_the_texts(texts, values, names):
    for name in names:
        want = [float(t) if t is not None else None for t in texts[name]]
        got = [None if np.isnan(v) else v for v in values[name]]
        assert got == want, name


def assert_bad_rows_alike(result, stderr):
    reported = cli_bad_rows(stderr)
    # Rows not made (Woodie's) are notes, not bad rows.
    not_made = {row: reason for row, reason in reported.items() if reason.startswith("no row: ")}
    assert [f"row {row} " in note and note.endswith(reason) for row, reason in not_made.items()
            for note in result.attrs["notes"] if note.startswith(f"row {row} ")] == [True] * len(not_made)
    reported = {row: reason for row, reason in reported.items() if row not in not_made}
    mine = {b.row: b.reason for b in result.attrs["bad_rows"]}
    assert set(mine) == set(reported)
    for row, reason in mine.items():
        if reason.startswith("missing"):
            assert reason == reported[row]


CASES = [(method, period, seed) for seed, (method, period) in enumerate(
    (m, p) for m in METHODS for p in ["day", "week", "month", "quarter", "year"])]


@pytest.mark.parametrize("method,period,seed", CASES)
def test_periods_as_the_command_line(kestrune_levels, method, period, seed):
    minutes = {"day": 47, "week": 240, "month": 600, "quarter": 1440, "year": 1440}[period]
    bars = {"day": 1500, "week": 1200, "month": 1500, "quarter": 900, "year": 1500}[period]
    rows = with_bad_rows(make_history(seed, bars, minutes=minutes, weekends=seed % 2 == 0), seed)
    newest_first = seed % 3 == 0
    if newest_first:
        rows = rows[::-1]
    day_start = "17:00" if period == "day" and seed % 2 else None
    args = ["--method", method, "--period", period] + (["--day-start", day_start] if day_start else [])
    status, cli_rows, stderr = run_cli(kestrune_levels, args, csv_of(rows))
    assert status == 1, stderr
    texts, values = module_both(frame_of(rows), method=method, period=period, day_start=day_start)
    names = kestrune._kestrune.level_names(method)
    header, body = cli_rows[0], cli_rows[1:]
    assert header == ["date", "time", "period", *names, "Status"]
    assert len(body) == len(texts) > 0
    for cli_row, (_, row) in zip(body, texts.iterrows()):
        assert row["period"] == cli_row[2]
        assert row["start"] == pd.Timestamp(f"{cli_row[0].replace('.', '-')} {cli_row[1]}")
        assert [row[n] for n in names] + [row["status"]] == cli_row[3:]
    assert_floats_are_the_texts(texts, values, names)
    assert_bad_rows_alike(texts, stderr)


@pytest.mark.parametrize("method,period,seed", [(m, p, 40 + i) for i, (m, p) in enumerate(
    [("classic", "day"), ("woodie", "day"), ("demark", "week"), ("fibonacci", "month"), ("cpr", "day")])])
def test_every_bar_as_the_command_line(kestrune_levels, method, period, seed):
    rows = with_bad_rows(make_history(seed, 2000, minutes=53, weekends=True), seed)
    day_start = "17:00" if seed % 2 else None
    args = ["--method", method, "--period", period, "--every-bar"] + (["--day-start", day_start] if day_start else [])
    status, cli_rows, stderr = run_cli(kestrune_levels, args, csv_of(rows))
    assert status == 1, stderr
    data = frame_of(rows)
    texts, values = module_both(data, method=method, period=period, every_bar=True, day_start=day_start)
    names = kestrune._kestrune.level_names(method)
    assert texts.index.equals(data.index)
    for cli_row in cli_rows[1:]:
        row = texts.iloc[int(cli_row[6])]
        cli_levels = cli_row[7:]
        if cli_levels[0] == "":
            assert row[names].isna().all() and pd.isna(row["status"])
        else:
            assert [row[n] for n in names] + [row["status"]] == cli_levels
    assert_floats_are_the_texts(texts, values, names)
    assert_bad_rows_alike(texts, stderr)


@pytest.mark.parametrize("method", METHODS)
def test_one_row_a_bar_as_the_command_line(kestrune_levels, method):
    rows = with_bad_rows(make_history(60, 800, minutes=1440, decimals=(2, 5)), 60)
    status, cli_rows, stderr = run_cli(kestrune_levels, ["--method", method], csv_of(rows))
    assert status == 1, stderr
    texts, values = module_both(frame_of(rows), method=method, period=None)
    names = kestrune._kestrune.level_names(method)
    made = texts.dropna(subset=[names[0]])
    assert len(made) == len(cli_rows) - 1
    for cli_row, (when, row) in zip(cli_rows[1:], made.iterrows()):
        assert when == pd.Timestamp(f"{cli_row[0].replace('.', '-')} {cli_row[1]}")
        assert [row[n] for n in names] + [row["status"]] == cli_row[2:]
    assert_floats_are_the_texts(texts, values, names)
    assert_bad_rows_alike(texts, stderr)


@pytest.mark.parametrize("method,day_start", [("classic", None), ("demark", "17:00"), ("woodie", "08:00")])
def test_long_history_past_the_judging_as_the_command_line(kestrune_levels, method, day_start):
    """Past the rows held while the order is judged, rows of a session are
    taken many at a time: bad rows and rows out of order among them must
    still come out as the command line has them."""
    rows = with_bad_rows(make_history(70, 40000, minutes=1, decimals=(5,)), 70)
    for i in range(20011, len(rows), 4999):
        rows[i][1] = rows[i - 3][1]  # back in time within its day
    args = ["--method", method, "--period", "day"] + (["--day-start", day_start] if day_start else [])
    status, cli_rows, stderr = run_cli(kestrune_levels, args, csv_of(rows))
    assert status == 1, stderr
    texts, values = module_both(frame_of(rows), method=method, day_start=day_start)
    names = kestrune._kestrune.level_names(method)
    assert len(cli_rows) - 1 == len(texts) > 20
    for cli_row, (_, row) in zip(cli_rows[1:], texts.iterrows()):
        assert [row["period"], *[row[n] for n in names], row["status"]] == cli_row[2:]
    assert_floats_are_the_texts(texts, values, names)
    assert_bad_rows_alike(texts, stderr)
    assert any("out of order" in b.reason for b in texts.attrs["bad_rows"])
