"""Every kind of bad input, and the error it raises."""
import numpy as np
import pandas as pd
import pytest

import kestrune


def bars(n=4, changes=None):
    index = pd.date_range("2024-01-08 09:00", periods=n, freq="6H")
    data = pd.DataFrame({"open": 1.1, "high": 1.2, "low": 1.0, "close": 1.15}, index=index)
    for (row, column), value in (changes or {}).items():
        data.iloc[row, data.columns.get_loc(column)] = value
    return data


BAD_ROWS = [
    ({(1, "high"): np.nan}, "row 1 (2024-01-08 15:00:00): missing high price"),
    ({(2, "low"): -1.5}, "row 2 (2024-01-08 21:00:00): '-1.5' in the low column is not a price"),
    ({(3, "close"): np.inf}, "row 3 (2024-01-09 03:00:00): 'inf' in the close column is not a price"),
    ({(0, "high"): 1e308, (0, "low"): 1e308, (0, "close"): 1e308},
     "row 0 (2024-01-08 09:00:00): prices too large to calculate"),
]


@pytest.mark.parametrize("changes,message", BAD_ROWS)
def test_bad_rows_raise_naming_row_and_reason(changes, message):
    with pytest.raises(ValueError) as raised:
        kestrune.pivots(bars(changes=changes), period=None)
    assert str(raised.value) == message


def test_skip_lists_the_bad_rows():
    data = bars(6, {(1, "high"): np.nan, (4, "close"): -2.0})
    with pytest.raises(ValueError, match=r"^row 1 .*missing high price \(and 1 more bad rows"):
        kestrune.pivots(data)
    result = kestrune.pivots(data, errors="skip")
    assert [(b.row, b.reason) for b in result.attrs["bad_rows"]] == [
        (1, "missing high price"), (4, "'-2' in the close column is not a price")]
    assert result.attrs["bad_rows"][0].label == data.index[1]
    every = kestrune.pivots(data, every_bar=True, errors="skip")
    assert len(every) == 6


def test_out_of_order_rows():
    data = bars(8)
    data.index = data.index[[0, 1, 2, 3, 4, 5, 1, 7]]
    with pytest.raises(ValueError, match=r"^row 6 \(2024-01-08 15:00:00\): '2024-01-08' is out of order: "
                                         r"the history runs oldest first$"):
        kestrune.pivots(data)


def test_missing_dates_and_unreadable_date_texts():
    data = bars()
    data.index = pd.DatetimeIndex([data.index[0], pd.NaT, data.index[2], data.index[3]])
    with pytest.raises(ValueError, match=r"^row 1 \(NaT\): missing date$"):
        kestrune.pivots(data)
    texts = {"date": ["2024.01.08", "2024.13.08", "2024.01.09", ""], "time": ["09:00", "10:00", "9:61", "10:00"],
             "high": [1.2] * 4, "low": [1.0] * 4, "close": [1.1] * 4}
    result = kestrune.pivots(texts, errors="skip")
    assert [(b.row, b.reason) for b in result.attrs["bad_rows"]] == [
        (1, "'2024.13.08' is not a date"), (2, "'9:61' is not a time of day"), (3, "missing date")]


def test_every_bar_refuses_a_history_newest_first():
    with pytest.raises(ValueError, match="every_bar needs the history oldest first, and this one runs newest first"):
        kestrune.pivots(bars(12).iloc[::-1], every_bar=True)


@pytest.mark.parametrize("options,message", [
    ({"method": "camarilla"}, "method takes classic, fibonacci, woodie, demark or cpr, not 'camarilla'"),
    ({"period": "hour"}, "period takes day, week, month, quarter or year, not 'hour'"),
    ({"precision": 9}, "precision takes a number from 0 to 8, or auto, not 9"),
    ({"precision": "03"}, "precision takes a number from 0 to 8, or auto, not '03'"),
    ({"day_start": "25:00"}, "day_start takes a time of day as HH:MM, not '25:00'"),
    ({"day_start": "17:00", "period": None}, "day_start needs a period"),
    ({"every_bar": True, "period": None}, "every_bar needs a period"),
    ({"errors": "ignore"}, "errors takes raise or skip, not 'ignore'"),
])
def test_options_the_command_line_rejects(options, message):
    with pytest.raises(ValueError) as raised:
        kestrune.pivots(bars(), **options)
    assert str(raised.value) == message


def test_missing_columns_name_what_was_looked_for():
    with pytest.raises(ValueError, match=r"no 'close' column: looked for a column named close, Close, CLOSE, <CLOSE> "
                                         r"or Close\* \(in any case\) among \['open', 'high', 'low'\]"):
        kestrune.pivots(bars().drop(columns="close"))
    with pytest.raises(ValueError, match=r"no 'open' column \(woodie needs the open\)"):
        kestrune.pivots(bars().drop(columns="open"), method="woodie")
    with pytest.raises(ValueError, match="no dates"):
        kestrune.pivots(bars().reset_index(drop=True))
    adjusted = bars().rename(columns={"close": "Adj Close"})
    with pytest.raises(ValueError, match="no 'close' column"):
        kestrune.pivots(adjusted)
    with pytest.raises(TypeError):
        kestrune.pivots([1, 2, 3])
    with pytest.raises(ValueError, match="the high column holds"):
        kestrune.pivots(bars().assign(high="x"))


def test_levels_rejects_what_the_one_shot_command_rejects():
    with pytest.raises(ValueError, match="^You Must specify High,Low and Close Prices $"):
        kestrune.levels("", 1.0, 1.1)
    with pytest.raises(ValueError, match="^The prices are too large to calculate. Enter smaller prices.$"):
        kestrune.levels("1e400", 1.0, 1.1)
    with pytest.raises(ValueError, match="^The prices are too large to calculate"):
        kestrune.levels(1e308, 1e308, 1e308)
    with pytest.raises(ValueError, match="^The demark method needs the open price: give it as OPEN.$"):
        kestrune.levels(1.2, 1.0, 1.1, method="demark")
