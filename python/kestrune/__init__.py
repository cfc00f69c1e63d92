"""Pivot levels of price histories, as kestrune-levels reckons them.

kestrune.levels(high, low, close)  one set of levels, as the one-shot
                                    command and the window give them
kestrune.pivots(data, period=...)  the levels of every period (or every
                                    bar) of a history held in a pandas
                                    DataFrame or in numpy arrays

The grouping into periods, the formulas and the rounding are those of
kestrune-levels itself (the same compiled library): every text equals the
command line's, and every float is its text's value.
"""

from __future__ import annotations

import collections.abc
import dataclasses
import datetime
import os
from typing import Any, Dict, List, Mapping, NamedTuple, Optional, Tuple, Union

import numpy as np
import pandas as pd

from . import _kestrune

__all__ = ["levels", "pivots", "Levels", "BadRow", "METHODS", "PERIODS", "STATUS_TEXTS"]

METHODS = ("classic", "fibonacci", "woodie", "demark", "cpr")
PERIODS = ("day", "week", "month", "quarter", "year")
STATUS_TEXTS: Tuple[str, str, str] = tuple(_kestrune.STATUS_TEXTS)
_MISSING_PRICE = "You Must specify High,Low and Close Prices "
_TOO_LARGE = "The prices are too large to calculate. Enter smaller prices."


@dataclasses.dataclass(frozen=True)
class Levels:
    """One set of levels: each level's value and text, and the status.

    ``values`` and ``texts`` map the level names (``P``, ``S1``, ...) in
    the method's order to the level rounded as the window shows it: the
    text, and the float that text reads as. ``status`` is where the close
    lies against the unrounded pivot ("Close > Pivot Point", ...), and
    ``decimals`` the 2 or 4 the texts are rounded to. ``levels["P"]`` is
    the value of P.
    """

    method: str
    values: Dict[str, float]
    texts: Dict[str, str]
    status: str
    decimals: int

    def __getitem__(self, name: str) -> float:
        return self.values[name]

    def to_series(self) -> pd.Series:
        """The values as a float64 Series indexed by level name."""
        return pd.Series(self.values, dtype="float64", name=self.method)


class BadRow(NamedTuple):
    """A row of the input that gave no levels: its position (from 0), its
    index label, and the reason, in the command line's words."""

    row: int
    label: Any
    reason: str

    def __str__(self) -> str:
        return f"row {self.row} ({self.label}): {self.reason}"


def _price(value: Any, name: str) -> float:
    """A price as the one-shot command reads it: a text as typed (digits,
    a point, a sign, an exponent), or a number."""
    if isinstance(value, str):
        if value == "":
            raise ValueError(_MISSING_PRICE)
        read = _kestrune.price_from_text(value)
        if read is None:
            raise ValueError(_TOO_LARGE)
        return read
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"{name} must be a number or a text, not {type(value).__name__}")
    number = float(value)
    if number != number:
        raise ValueError(_MISSING_PRICE)
    if number in (float("inf"), float("-inf")):
        raise ValueError(_TOO_LARGE)
    return number


def _check_choice(name: str, value: Any, choices: Tuple[str, ...]) -> str:
    if not isinstance(value, str) or value not in choices:
        raise ValueError(f"{name} takes {', '.join(choices[:-1])} or {choices[-1]}, not {value!r}")
    return value


def _precision(value: Any) -> str:
    if isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= 8:
        return str(value)
    if isinstance(value, str) and (value == "auto" or (len(value) == 1 and "0" <= value <= "8")):
        return value
    raise ValueError(f"precision takes a number from 0 to 8, or auto, not {value!r}")


def levels(high: Union[float, str], low: Union[float, str], close: Union[float, str], *,
           open: Union[float, str, None] = None, method: str = "classic",
           precision: Union[str, int] = "auto") -> Levels:
    """The levels of one session, as ``kestrune-levels HIGH LOW CLOSE [OPEN]``
    gives them.

    high, low, close, open
        The session's prices: numbers, or texts read as the command line
        reads its arguments ("1.2345"). ``open`` is needed by the woodie
        (the open of the session the levels are for) and demark methods.
    method
        "classic" (default: P, S1-S3, R1-R3 and the Camarilla H1-H4, L1-L4),
        "fibonacci", "woodie", "demark" or "cpr".
    precision
        0 to 8 decimals, or "auto" (default): 2 decimals when the close's text has
        exactly two, else 4.

    Returns a Levels: ``values`` and ``texts`` by level name, ``status``
    and ``decimals``. Raises ValueError for a missing price ("You Must
    specify High,Low and Close Prices "), prices too large to calculate,
    a missing open where the method needs one, or an unknown method or
    precision.

    >>> kestrune.levels(1.2345, 1.2000, 1.2172).texts["P"]
    '1.2172'
    """
    method = _check_choice("method", method, METHODS)
    precision = _precision(precision)
    prices = [_price(high, "high"), _price(low, "low"), _price(close, "close")]
    open_price = None
    if _kestrune.needs_open(method):
        if open is None or open == "":
            raise ValueError(f"The {method} method needs the open price: give it as OPEN.")
        open_price = _price(open, "open")
    made = _kestrune.levels(*prices, open_price, method, precision)
    if made is None:
        raise ValueError(_TOO_LARGE)
    names, values, texts, status, decimals = made
    return Levels(method, dict(zip(names, values)), dict(zip(names, texts)), status, decimals)


# --- pivots: the columns of a history --------------------------------------

_NANOSECONDS_PER_SECOND = 1_000_000_000


def _find_columns(names: List[Any]) -> Dict[str, Any]:
    """The columns by what they hold, matched as a CSV header's names are
    (any case, <HIGH>, High*, an adjusted close apart): the first of each."""
    found: Dict[str, Any] = {}
    for name in names:
        if not isinstance(name, str):
            continue
        kind = _kestrune.column_kind(name)
        if kind is not None and kind not in found:
            found[kind] = name
    return found


def _missing_column(kind: str, names: List[Any], method: str) -> ValueError:
    note = f" ({method} needs the open)" if kind == "open" else ""
    looked = f"{kind}, {kind.capitalize()}, {kind.upper()}, <{kind.upper()}> or {kind.capitalize()}*"
    return ValueError(f"no '{kind}' column{note}: looked for a column named {looked} (in any case) "
                      f"among {[str(n) for n in names]}")


def _float_column(values: Any, kind: str) -> np.ndarray:
    """float64 and contiguous as it stands (read in place), else one copy."""
    array = np.asarray(values)
    if array.ndim != 1:
        raise ValueError(f"the {kind} column must be one-dimensional, not of shape {array.shape}")
    if array.dtype == np.float64:
        return np.ascontiguousarray(array)
    if array.dtype.kind in "iuf":
        return array.astype(np.float64)
    if array.dtype.kind == "O":
        # Missing prices (None, pd.NA) are NaN: a missing price.
        try:
            return pd.to_numeric(pd.Series(array), errors="raise").to_numpy(dtype=np.float64, na_value=np.nan)
        except (TypeError, ValueError):
            pass
    raise ValueError(f"the {kind} column holds {array.dtype} values, not prices")


class _Times(NamedTuple):
    nanoseconds: np.ndarray  # wall clock times, int64, NaT as its int64
    labels: Any  # what a row's start is taken from: an Index, or an array
    bad: List[Tuple[int, str]]  # rows whose date or time text cannot be read
    offsets: Optional[np.ndarray] = None  # tz-aware: each time's seconds east of UTC, int32


def _wall_clock(values: Any) -> Tuple[np.ndarray, Any, Optional[np.ndarray]]:
    """Wall clock nanoseconds of datetime values (tz-aware ones in their
    own zone), the values themselves for the starts, and for tz-aware ones
    each one's offset from UTC in seconds."""
    index = pd.DatetimeIndex(values)
    if index.tz is None:
        return index.asi8, index, None
    wall = index.tz_localize(None).asi8
    offsets = ((wall - index.asi8) // 1_000_000_000).astype(np.int32)
    return wall, index, offsets


def _text_times(dates: Any, times: Any) -> _Times:
    date_list = list(dates) if not isinstance(dates, list) else dates
    time_list = None if times is None else (list(times) if not isinstance(times, list) else times)
    nanoseconds, bad = _kestrune.times_from_texts(date_list, time_list)
    return _Times(nanoseconds, pd.DatetimeIndex(nanoseconds.view("M8[ns]")), bad)


def _times_of(date: Any, time: Any) -> _Times:
    array = date if isinstance(date, pd.Index) else np.asarray(date)
    if isinstance(array, pd.DatetimeIndex) or array.dtype.kind == "M" or isinstance(
            getattr(date, "dtype", None), pd.DatetimeTZDtype):
        if time is not None:
            raise ValueError("a date column of datetimes takes no time column")
        nanoseconds, labels, offsets = _wall_clock(date)
        return _Times(nanoseconds, labels, [], offsets)
    return _text_times(array, time)


def _columns_of(data: Any, method: str) -> Tuple[_Times, Dict[str, Any], Any]:
    """The times, the price columns and the index of `data`."""
    if isinstance(data, pd.DataFrame):
        names = list(data.columns)
        found = _find_columns(names)
        if isinstance(data.index, pd.DatetimeIndex) and "date" not in found:
            times = _times_of(data.index, None)
        elif "date" in found:
            time = data[found["time"]] if "time" in found else None
            times = _times_of(data[found["date"]], time)
        else:
            raise ValueError(f"no dates: a DatetimeIndex, or a 'date' column (in any case, <DATE>), "
                             f"among {[str(n) for n in names]}")
        columns = {kind: data[name].to_numpy() for kind, name in found.items()
                   if kind in ("open", "high", "low", "close")}
        return times, columns, data.index
    if isinstance(data, collections.abc.Mapping):
        names = list(data.keys())
        found = _find_columns(names)
        if "date" not in found:
            raise _missing_column("date", names, method)
        times = _times_of(data[found["date"]], data[found["time"]] if "time" in found else None)
        columns = {kind: data[name] for kind, name in found.items() if kind in ("open", "high", "low", "close")}
        return times, columns, pd.RangeIndex(len(times.nanoseconds))
    raise TypeError(f"data must be a pandas DataFrame, a mapping of arrays or a path to a history file, "
                    f"not {type(data).__name__}")


def _day_start_seconds(day_start: Any, period: Optional[str]) -> int:
    if day_start is None:
        return 0
    if period is None:
        raise ValueError("day_start needs a period")
    if isinstance(day_start, datetime.time):
        if day_start.microsecond or day_start.tzinfo is not None:
            raise ValueError(f"day_start takes a time of day as HH:MM, not {day_start!r}")
        day_start = day_start.strftime("%H:%M:%S")
    seconds = _kestrune.time_of_day(day_start) if isinstance(day_start, str) else None
    if seconds is None:
        raise ValueError(f"day_start takes a time of day as HH:MM, not {day_start!r}")
    return seconds


def _label(index: Any, row: int) -> Any:
    try:
        return index[row]
    except (IndexError, TypeError):
        return row


def pivots(data: Any, *, period: Optional[str] = "day", method: str = "classic",
           day_start: Union[str, datetime.time, None] = None, precision: Union[str, int] = "auto",
           every_bar: bool = False, errors: str = "raise", texts: bool = False,
           date_order: Optional[str] = None, tz: Optional[str] = None,
           session_tz: Optional[str] = None) -> pd.DataFrame:
    """The levels of every period of a price history, as
    ``kestrune-levels --period PERIOD --csv`` gives them.

    data
        A pandas DataFrame with a DatetimeIndex (naive or tz-aware: the
        wall clock time in its own zone counts) or a date column, and open,
        high, low and close columns, named in any usual spelling (any case,
        ``<HIGH>``, ``High*``; an adjusted close is not the close); or a
        mapping of such names to numpy arrays. A date column holds datetimes,
        or texts read as the command line reads them (``2024.01.02``,
        ``2024-01-02``, ``20240102``, ``02-Jan-24``, ...) with a time column
        of ``HH:MM`` or ``HH:MM:SS`` texts beside it. float64 price columns
        are read in place. Or a path (str or os.PathLike) to a history
        file, read as ``kestrune-levels --csv FILE`` reads it: the same
        layouts (a header in any usual spelling, or the terminals' exports
        without one), the same delimiters, dates and bad rows.
    period
        "day" (default), "week" (Sunday to Saturday), "month", "quarter" or
        "year"; None for one row a bar, its levels for the session after.
    method
        "classic" (default), "fibonacci", "woodie", "demark" or "cpr".
    day_start
        With a period: "HH:MM" (or a datetime.time); bars from this time of
        day on count toward the next day ("17:00" as forex desks close).
    precision
        0 to 8 decimals, or "auto" (default): 2 decimals when the close's text has
        exactly two, else 4.
    every_bar
        With a period: one row per input row instead, aligned to the input's
        index, holding the levels in force on that bar, those of the period
        before its own (missing, NaN, in the first period). The history
        must then run oldest first.
    errors
        "raise" (default): a bad row (a missing or negative price, a missing
        date, a row against the history's order, prices too large) raises
        ValueError naming the row and the reason. "skip": such rows are
        left out, and listed in ``result.attrs["bad_rows"]`` as BadRow
        tuples (row position, index label, reason).
    texts
        True: each level column holds the texts the window shows (str)
        instead of their float64 values.
    date_order
        A history file's slash dates with the year last: "DMY" (day first)
        or "MDY" (month first); None (default) judges them from the file,
        as ``--date-order`` does.
    tz
        With a period, as ``--tz``: the clock of times that carry no zone (a
        naive index, a file's times written without an offset): "UTC", a
        zone name ("America/New_York"), an offset ("+02:00", "-0500") or a
        POSIX TZ rule. Not used for times that carry their own (a tz-aware
        index, ISO 8601 with Z or an offset, unix time), which a note in
        ``attrs["notes"]`` then says.
    session_tz
        With a period, as ``--session-tz``: the clock the sessions are
        reckoned in (day_start, each session's date, the weeks, months,
        quarters and years); by default that of tz, or for times with
        their own zone the clock they are written in (a tz-aware index's
        own zone; unix time: UTC). With naive times it needs tz.

    Returns a DataFrame. With a period, one row a period, oldest first
    (whatever the input's order): ``period`` (its label: ``2024-01-02``,
    ``2024-W03``, ``2024-01``, ``2024-Q1``, ``2024``), ``start`` (the time of
    its first bar), one float64 column a level in the method's order, and
    ``status`` (a categorical of STATUS_TEXTS). With every_bar or no
    period, the levels and status aligned to the input's index.
    ``result.attrs["notes"]`` holds what kestrune-levels says on stderr of
    a good history (a first or last period not complete, a weekend stub
    session, Woodie rows not made, tz not used).

    From a history file the DataFrame holds the command line's CSV field
    for field: indexed by the file's ``line``, the ``date`` and ``time``
    texts (where the file has them; with every_bar, none), ``period``,
    the levels and ``status``; a bad row is named by its line, as
    ``LINE: reason``.
    """
    method = _check_choice("method", method, METHODS)
    precision = _precision(precision)
    if period is not None:
        period = _check_choice("period", period, PERIODS)
    if not isinstance(every_bar, (bool, np.bool_)):
        raise TypeError("every_bar must be True or False")
    if every_bar and period is None:
        raise ValueError("every_bar needs a period")
    errors = _check_choice("errors", errors, ("raise", "skip"))
    day_start_seconds = _day_start_seconds(day_start, period)
    if date_order is not None:
        _check_choice("date_order", date_order, ("DMY", "MDY"))
    for name, zone in (("tz", tz), ("session_tz", session_tz)):
        if zone is not None and not isinstance(zone, str):
            raise TypeError(f"{name} takes a time zone's name as a str, such as 'America/New_York', not "
                            f"{type(zone).__name__}")
        if zone is not None and period is None:
            raise ValueError(f"{name} needs a period")
    if isinstance(data, (str, os.PathLike)):
        return _pivots_of_file(os.fspath(data), method, precision, period, day_start_seconds,
                               bool(every_bar), errors, texts, date_order, tz, session_tz)
    if date_order is not None:
        raise ValueError("date_order is for a history file: a column of texts is read by its own forms")

    times, columns, index = _columns_of(data, method)
    notes = []
    if times.offsets is None and session_tz is not None and tz is None:
        raise ValueError(f"session_tz needs tz for times without a zone (a naive index or texts): give tz, "
                         f"the clock they are written in")
    if times.offsets is not None and tz is not None:
        notes.append(f"tz={tz!r} is for times without a zone, and is not used for these, which carry their own "
                     f"({times.labels.tz}): " + ("their sessions are reckoned in session_tz" if session_tz is not None
                                                 else "their sessions are reckoned in their own zone; session_tz "
                                                      "sets the sessions' clock"))
    needed = (["open"] if _kestrune.needs_open(method) else []) + ["high", "low", "close"]
    names = list(data.keys()) if isinstance(data, collections.abc.Mapping) else list(data.columns)
    for kind in needed:
        if kind not in columns:
            raise _missing_column(kind, names, method)
    prices = {kind: _float_column(columns[kind], kind) for kind in needed}
    size = len(times.nanoseconds)
    for kind, column in prices.items():
        if len(column) != size:
            raise ValueError(f"the {kind} column has {len(column)} rows, the dates {size}")

    made = _kestrune.reckon(np.ascontiguousarray(times.nanoseconds, dtype=np.int64), times.offsets,
                            prices.get("open"), prices["high"], prices["low"], prices["close"], method, precision,
                            period, day_start_seconds, bool(every_bar), tz, session_tz)
    if made["history_refused"]:
        raise ValueError(made["history_refused"])
    if made["every_bar_refused"]:
        order = "this one runs newest first" if made["newest_first"] else "within a day this one's rows run newest first"
        raise ValueError(f"every_bar needs the history oldest first, and {order}: "
                         "put its rows in the order of time (data.sort_index())")

    # A date or time text that cannot be read is told as such, not as the
    # missing date it leaves.
    bad = [BadRow(row, _label(index, row), words) for row, words in times.bad]
    unread = {row for row, _ in times.bad}
    bad += [BadRow(row, _label(index, row), words) for row, words in made["bad_rows"] if row not in unread]
    bad.sort(key=lambda b: b.row)
    if bad and errors == "raise":
        more = f" (and {len(bad) - 1} more bad rows; errors='skip' leaves them out)" if len(bad) > 1 else ""
        raise ValueError(f"{bad[0]}{more}")

    level_names = made["level_names"]
    values = made["values"]
    status = made["status"]
    text_table = None
    if texts:
        text_table = np.array(made["texts"], dtype=object).reshape(len(status), len(level_names))
    aligned = period is None or every_bar
    if aligned:
        which = made["set_of_row"]
        values = np.vstack([values, np.full((1, len(level_names)), np.nan)])[which]
        status = np.append(status, np.int8(-1))[which]
        if text_table is not None:
            text_table = np.vstack([text_table, np.full((1, len(level_names)), None, dtype=object)])[which]
        result = pd.DataFrame(text_table if texts else values, index=index, columns=level_names)
    else:
        starts = times.labels[made["first_rows"]] if len(status) else times.labels[:0]
        result = pd.DataFrame({"period": pd.Series(made["period_labels"], dtype=object),
                               "start": starts})
        table = text_table if texts else values
        for j, name in enumerate(level_names):
            result[name] = table[:, j]
    result["status"] = pd.Categorical.from_codes(status, categories=list(STATUS_TEXTS))
    notes += made["notes"]
    notes += [f"row {row} ({_label(index, row)}): {words}" for row, words in made["no_rows"]]
    if made["last_period_incomplete"]:
        notes.append(f"the last period, {made['last_period_incomplete']}, is not complete")
    result.attrs["bad_rows"] = bad
    result.attrs["notes"] = notes
    return result



def _pivots_of_file(path: str, method: str, precision: str, period: Optional[str], day_start_seconds: int,
                    every_bar: bool, errors: str, texts: bool, date_order: Optional[str], tz: Optional[str],
                    session_tz: Optional[str]) -> pd.DataFrame:
    """pivots of a history file: the rows of kestrune-levels --csv FILE."""
    if isinstance(path, bytes):
        path = os.fsdecode(path)
    made = _kestrune.reckon_file(path, method, precision, period, day_start_seconds, every_bar, date_order, tz,
                                 session_tz)
    if made["failure"]:
        raise ValueError(made["failure"])
    bad = [BadRow(line, line, words) for line, words in made["bad_rows"]]
    if bad and errors == "raise":
        more = f" (and {len(bad) - 1} more bad rows; errors='skip' leaves them out)" if len(bad) > 1 else ""
        raise ValueError(f"{bad[0].row}: {bad[0].reason}{more}")
    level_names = made["level_names"]
    result = pd.DataFrame(index=pd.Index(made["lines"], name="line"))
    if not every_bar:
        if made["has_date"]:
            result["date"] = pd.Series(made["dates"], dtype=object, index=result.index)
        if made["has_time"]:
            result["time"] = pd.Series(made["times"], dtype=object, index=result.index)
        if period is not None:
            result["period"] = pd.Series(made["period_labels"], dtype=object, index=result.index)
    rows = len(made["status"])
    if texts:
        table = np.array(made["texts"], dtype=object).reshape(rows, len(level_names))
        table[table == ""] = None
    else:
        table = made["values"]
    for j, name in enumerate(level_names):
        result[name] = table[:, j]
    codes = [STATUS_TEXTS.index(text) if text else -1 for text in made["status"]]
    result["status"] = pd.Categorical.from_codes(codes, categories=list(STATUS_TEXTS))
    result.attrs["bad_rows"] = bad
    result.attrs["notes"] = [f"{line}: {words}" if line else words for line, words in made["notes"]]
    return result
