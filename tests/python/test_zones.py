"""tz and session_tz: the clocks of a history's times and of its sessions,
as --tz and --session-tz: UTC bars across New York's autumn change against
the same bars on New York's wall clock, a tz-aware index placed by its own
zone, the file form against the command line, the skipped hour, and the
errors and notes."""
import numpy as np
import pandas as pd
import pytest

import kestrune
from conftest import run_cli

LEVELS = ["P", "S1", "R1", "H3", "L3"]


def hourly_utc(start="2024-10-28", end="2024-11-12", seed=29):
    """Hourly bars, every hour of the day, in UTC (a tz-aware index)."""
    index = pd.date_range(start, end, freq="h", tz="UTC", inclusive="left")
    rng = np.random.default_rng(seed)
    close = 1.1 + np.cumsum(rng.normal(0, 0.0005, len(index)))
    return pd.DataFrame({"open": close + 0.0001, "high": close + 0.0006, "low": close - 0.0006,
                         "close": close}, index=index).round(5)


def naive(frame, zone):
    """The same bars on `zone`'s wall clock, the zone dropped."""
    moved = frame.copy()
    moved.index = frame.index.tz_convert(zone).tz_localize(None)
    return moved


def same_levels(got, want):
    assert list(got["period"]) == list(want["period"])
    for name in LEVELS:
        assert got[name].tolist() == want[name].tolist(), name


@pytest.mark.parametrize("period", ["day", "week", "month"])
def test_utc_bars_in_new_york_sessions_are_the_new_york_rewrite(period):
    bars = hourly_utc()
    # New York's own clock, written as wall times: its repeated hour of 3
    # November would be out of order there, so neither has those bars.
    utc = bars[~naive(bars, "America/New_York").index.duplicated(keep=False)]
    new_york = naive(utc, "America/New_York")
    want = kestrune.pivots(new_york, period=period, day_start="17:00")
    from_naive = kestrune.pivots(naive(utc, "UTC"), period=period, day_start="17:00", tz="UTC",
                                 session_tz="America/New_York")
    from_aware = kestrune.pivots(utc, period=period, day_start="17:00", session_tz="America/New_York")
    same_levels(from_naive, want)
    same_levels(from_aware, want)
    assert from_aware.attrs["bad_rows"] == [] and from_naive.attrs["bad_rows"] == []


def test_an_index_in_its_own_zone_keeps_its_order_across_the_change():
    bars = hourly_utc()
    # New York's tz-aware index shows 01:00 twice on 3 November: both rows
    # are taken, in their order in time, on New York's clock.
    own = kestrune.pivots(bars.tz_convert("America/New_York"), day_start="17:00")
    want = kestrune.pivots(bars, day_start="17:00", session_tz="America/New_York")
    same_levels(own, want)
    assert own.attrs["bad_rows"] == []
    assert str(own["start"].dt.tz) == "America/New_York"


def test_the_file_form_takes_the_zones_as_the_command_line(tmp_path, kestrune_levels):
    bars = naive(hourly_utc(), "UTC")
    text = "date,time,open,high,low,close\n" + "".join(
        f"{t:%Y.%m.%d},{t:%H:%M},{r.open},{r.high},{r.low},{r.close}\n" for t, r in bars.iterrows())
    path = tmp_path / "utc.csv"
    path.write_text(text)
    options = ["--period", "week", "--tz", "UTC", "--session-tz", "America/New_York", "--day-start", "17:00"]
    status, rows, _ = run_cli(kestrune_levels, options, text)
    assert status == 0
    got = kestrune.pivots(str(path), period="week", tz="UTC", session_tz="America/New_York", day_start="17:00")
    assert [list(row[:3]) for row in rows[1:]] == [[d, t, p] for d, t, p in zip(got["date"], got["time"],
                                                                                   got["period"])]
    assert [float(row[3]) for row in rows[1:]] == got["P"].tolist()
    # Times of their own zone, in a file: --tz is not used, and said so.
    zoned = tmp_path / "zoned.csv"
    zoned.write_text("time,open,high,low,close\n" + "".join(
        f"{t:%Y-%m-%dT%H:%M:%S}Z,{r.open},{r.high},{r.low},{r.close}\n" for t, r in bars.iterrows()))
    with_tz = kestrune.pivots(str(zoned), period="week", tz="Asia/Tokyo", session_tz="America/New_York",
                              day_start="17:00")
    assert with_tz["P"].tolist() == got["P"].tolist()
    assert any(note.startswith("tz 'Asia/Tokyo' is for times written without an offset from UTC")
               and "session_tz" in note for note in with_tz.attrs["notes"])


def test_a_time_the_clocks_skip_is_a_bad_row_naming_the_zone():
    bars = pd.DataFrame({"open": [1.1] * 3, "high": [1.2] * 3, "low": [1.0] * 3, "close": [1.1] * 3},
                        index=pd.to_datetime(["2024-03-10 01:30", "2024-03-10 02:30", "2024-03-10 03:30"]))
    with pytest.raises(ValueError, match=r"row 1 \(2024-03-10 02:30:00\): '2024-03-10 02:30:00' does not exist in "
                                         r"America/New_York: its clocks skip it"):
        kestrune.pivots(bars, tz="America/New_York")
    skipped = kestrune.pivots(bars, tz="America/New_York", errors="skip")
    assert [bad.row for bad in skipped.attrs["bad_rows"]] == [1]
    assert len(skipped) == 1


def test_zone_errors_and_notes():
    bars = hourly_utc()
    with pytest.raises(ValueError, match=r"^tz: unknown time zone 'Mars/Olympus'$"):
        kestrune.pivots(naive(bars, "UTC"), tz="Mars/Olympus")
    with pytest.raises(ValueError, match=r"^session_tz: unknown time zone 'America/New_Yrok'$"):
        kestrune.pivots(bars, session_tz="America/New_Yrok")
    with pytest.raises(ValueError, match="tz needs a period"):
        kestrune.pivots(bars, period=None, tz="UTC")
    with pytest.raises(TypeError, match="session_tz takes a time zone's name"):
        kestrune.pivots(bars, session_tz=5)
    with pytest.raises(ValueError, match="session_tz needs tz for times without a zone"):
        kestrune.pivots(naive(bars, "UTC"), session_tz="America/New_York")
    noted = kestrune.pivots(bars, tz="Europe/London", session_tz="America/New_York")
    assert noted["P"].tolist() == kestrune.pivots(bars, session_tz="America/New_York")["P"].tolist()
    assert any(note.startswith("tz='Europe/London' is for times without a zone") for note in noted.attrs["notes"])
    # The notes on the periods, in the module's words: a first week begun
    # on a Wednesday, with every_bar too.
    for every_bar in (False, True):
        notes = kestrune.pivots(hourly_utc(start="2024-10-30"), period="week", every_bar=every_bar).attrs["notes"]
        assert "the first period, 2024-W44, is not complete" in notes, notes
