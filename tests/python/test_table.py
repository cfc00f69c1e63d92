"""Small histories with their levels written out: the grouping into
periods, each method's formulas and the rounding, as a trader checks them
by hand."""
import math

import numpy as np
import pandas as pd
import pytest

import kestrune

CLASSIC_1_2172 = {"P": 1.2172, "S1": 1.2, "S2": 1.1827, "S3": 1.1655, "R1": 1.2345, "R2": 1.2517, "R3": 1.269,
                  "H1": 1.2204, "H2": 1.2235, "H3": 1.2267, "H4": 1.2362, "L1": 1.214, "L2": 1.2109, "L3": 1.2077,
                  "L4": 1.1982}


def frame(rows, index_name=None):
    """rows: (timestamp text, open, high, low, close)."""
    index = pd.DatetimeIndex([pd.Timestamp(r[0]) for r in rows], name=index_name)
    return pd.DataFrame([r[1:] for r in rows], index=index, columns=["Open", "High", "Low", "Close"])


# Two days of two bars each: the first day's high, low and close are those
# of the one-shot example (1.2345, 1.2000, 1.2172), spread over its bars.
TWO_DAYS = [("2024-01-08 09:00", 1.2100, 1.2345, 1.2050, 1.2101),
            ("2024-01-08 15:00", 1.2101, 1.2300, 1.2000, 1.2172),
            ("2024-01-09 09:00", 1.2600, 1.3000, 1.2000, 1.2800),
            ("2024-01-09 15:00", 1.2800, 1.2900, 1.2100, 1.2500)]

CASES = [
    # (name, rows, options, {row: {level: value}}, {row: status})
    ("classic by day", TWO_DAYS, {}, {0: CLASSIC_1_2172}, {0: "Close < Pivot Point"}),
    ("precision 2", TWO_DAYS, {"precision": 2},
     {0: {"P": 1.22, "S1": 1.2, "S3": 1.17, "R3": 1.27, "H4": 1.24, "L4": 1.2}}, {0: "Close < Pivot Point"}),
    # Woodie takes day 2's open, 1.26, for day 1's levels; day 2 has none.
    ("woodie takes the next period's open", TWO_DAYS, {"method": "woodie"},
     {0: {"P": 1.2386, "S1": 1.2427, "R1": 1.2772, "S4": 1.1737, "R4": 1.3462}}, {0: "Close < Pivot Point"}),
    ("demark, close above open", [("2024-01-08 09:00", 1.22, 1.30, 1.20, 1.25)], {"method": "demark"},
     {0: {"P": 1.26, "S1": 1.22, "R1": 1.32}}, {0: "Close < Pivot Point"}),
    ("cpr, two decimals", [("2024-01-08 09:00", 150.0, 150.25, 149.75, 150.12)], {"method": "cpr"},
     {0: {"P": 150.04, "BC": 150.0, "TC": 150.08}}, {0: "Close > Pivot Point"}),
    ("fibonacci by week, Monday to Friday",
     [("2024-01-08", 1.05, 1.10, 1.04, 1.06), ("2024-01-10", 1.06, 1.08, 1.00, 1.07),
      ("2024-01-12", 1.07, 1.09, 1.02, 1.063)],
     {"method": "fibonacci", "period": "week"},
     {0: {"P": 1.0543, "S1": 1.0161, "S2": 0.9925, "S3": 0.9543, "R1": 1.0925, "R2": 1.1161, "R3": 1.1543}},
     {0: "Close > Pivot Point"}),
]


@pytest.mark.parametrize("name,rows,options,expected,status", CASES, ids=[c[0] for c in CASES])
def test_levels_written_out(name, rows, options, expected, status):
    result = kestrune.pivots(frame(rows), **options)
    for row, levels in expected.items():
        for level, value in levels.items():
            assert result[level].iloc[row] == value, (row, level)
        assert result["status"].iloc[row] == status[row]
    assert all(result[name].dtype == np.float64 for name in kestrune._kestrune.level_names(options.get("method", "classic")))


def test_period_rows_name_their_period_and_start():
    result = kestrune.pivots(frame(TWO_DAYS))
    assert list(result["period"]) == ["2024-01-08", "2024-01-09"]
    assert list(result["start"]) == [pd.Timestamp("2024-01-08 09:00"), pd.Timestamp("2024-01-09 09:00")]
    weeks = kestrune.pivots(frame([("2024-01-07 17:00", 1, 2, 0.5, 1.5), ("2024-01-13 10:00", 1, 2, 0.5, 1.5),
                                   ("2024-01-14 17:00", 1, 2, 0.5, 1.5)]), period="week")
    # The Sunday session opens the new week, named by its Monday's ISO week.
    assert list(weeks["period"]) == ["2024-W02", "2024-W03"]
    assert weeks.attrs["notes"] == ["the last period, 2024-W03, is not complete"]


def test_day_start_moves_the_evening_into_the_next_day():
    rows = [("2024-01-08 16:00", 1.0, 1.1, 0.9, 1.0), ("2024-01-08 17:00", 1.0, 1.3, 1.0, 1.2),
            ("2024-01-09 16:59", 1.2, 1.25, 1.15, 1.2)]
    result = kestrune.pivots(frame(rows), day_start="17:00")
    assert list(result["period"]) == ["2024-01-08", "2024-01-09"]
    assert list(result["start"]) == [pd.Timestamp("2024-01-08 16:00"), pd.Timestamp("2024-01-08 17:00")]
    assert result["P"].iloc[1] == kestrune.levels(1.3, 1.0, 1.2)["P"]


def test_every_bar_holds_the_levels_of_the_period_before():
    result = kestrune.pivots(frame(TWO_DAYS), every_bar=True)
    assert list(result.index) == list(frame(TWO_DAYS).index)
    assert result["P"].isna().tolist() == [True, True, False, False]
    assert result["P"].iloc[2] == result["P"].iloc[3] == 1.2172
    assert result["status"].iloc[2] == "Close < Pivot Point" and pd.isna(result["status"].iloc[0])


def test_newest_first_gives_the_same_periods():
    oldest = kestrune.pivots(frame(TWO_DAYS))
    newest = kestrune.pivots(frame(TWO_DAYS[::-1]))
    pd.testing.assert_frame_equal(oldest, newest)


def test_without_a_period_each_bar_gives_the_levels_for_the_next_session():
    result = kestrune.pivots(frame(TWO_DAYS), period=None)
    assert list(result.index) == list(frame(TWO_DAYS).index)
    assert result.loc[pd.Timestamp("2024-01-08 15:00"), "P"] == kestrune.levels(1.23, 1.2, 1.2172)["P"]


def test_texts_are_the_windows_and_the_floats_their_values():
    texts = kestrune.pivots(frame(TWO_DAYS), texts=True)
    values = kestrune.pivots(frame(TWO_DAYS))
    assert texts["S1"].iloc[0] == "1.2" and texts["P"].iloc[1] == "1.25"
    for name in kestrune._kestrune.level_names("classic"):
        assert [float(t) for t in texts[name]] == list(values[name])


def test_tz_aware_index_counts_in_its_own_zone():
    """Bars at 23:00 New York time belong to that New York day, and the
    starts keep their zone."""
    rows = [("2024-01-08 23:00", 1.0, 1.1, 0.9, 1.0), ("2024-01-09 01:00", 1.0, 1.3, 1.0, 1.2)]
    aware = frame(rows)
    aware.index = aware.index.tz_localize("America/New_York")
    result = kestrune.pivots(aware)
    assert list(result["period"]) == ["2024-01-08", "2024-01-09"]
    assert result["start"].iloc[0] == pd.Timestamp("2024-01-08 23:00", tz="America/New_York")
    in_utc = aware.tz_convert("UTC")
    assert list(kestrune.pivots(in_utc)["period"]) == ["2024-01-09"]
    every = kestrune.pivots(aware, every_bar=True)
    assert every.index.equals(aware.index)


def test_mapping_of_arrays_and_text_dates():
    data = {"<DATE>": np.array(["2024.01.08", "2024.01.08", "2024.01.09"], dtype=object),
            "<TIME>": ["09:00", "15:00", "09:00"],
            "<HIGH>": np.array([1.2345, 1.23, 1.3]), "<LOW>": np.array([1.205, 1.2, 1.2]),
            "<CLOSE>": np.array([1.2101, 1.2172, 1.25])}
    result = kestrune.pivots(data)
    assert result["P"].iloc[0] == 1.2172
    assert result["start"].iloc[0] == pd.Timestamp("2024-01-08 09:00")


def test_levels_one_shot():
    levels = kestrune.levels(1.2345, 1.2000, 1.2172)
    assert levels.values == CLASSIC_1_2172
    assert levels.texts["S1"] == "1.2" and levels.status == "Close < Pivot Point" and levels.decimals == 4
    assert kestrune.levels("1.2345", "1.2000", "1.2172").texts == levels.texts
    woodie = kestrune.levels(1.3, 1.2, 1.25, open=1.26, method="woodie")
    assert woodie.texts == {"P": "1.25", "S1": "1.21", "S2": "1.15", "S3": "1.11", "S4": "1.01", "R1": "1.31",
                            "R2": "1.36", "R3": "1.41", "R4": "1.51"}
    assert math.isclose(levels.to_series()["P"], 1.2172)


def test_weekend_sessions_are_counted_bar_by_bar():
    """Every session of 45 days of 20-minute bars, weekends too, holds its
    72 bars: none is a stub, however many of them are taken at once. A
    Sunday evening of three hourly bars against weekdays of 24 is one, and
    said so with its count."""
    moments = [pd.Timestamp("2024-01-01") + pd.Timedelta(minutes=20 * i) for i in range(45 * 72)]
    rows = [(str(m), 1.1, 1.2, 1.0, 1.1 + i % 7 * 0.01) for i, m in enumerate(moments)]
    assert kestrune.pivots(frame(rows)).attrs["notes"] == []

    moments = [pd.Timestamp("2024-01-08") + pd.Timedelta(hours=h) for h in range(5 * 24)]
    moments += [pd.Timestamp("2024-01-14 17:00") + pd.Timedelta(hours=h) for h in range(3)]
    moments += [pd.Timestamp("2024-01-15") + pd.Timedelta(hours=h) for h in range(24)]
    rows = [(str(m), 1.1, 1.2, 1.0, 1.1 + i % 7 * 0.01) for i, m in enumerate(moments)]
    notes = kestrune.pivots(frame(rows)).attrs["notes"]
    assert len(notes) == 1 and notes[0].startswith("the session 2024-01-14, a Sunday, has 3 bars where a session "
                                                   "usually has 24"), notes
