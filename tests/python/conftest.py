"""The module under test is the build tree's (PYTHONPATH), the command line
beside it in KESTRUNE_LEVELS."""
import os
import random
import subprocess
from datetime import datetime, timedelta

import pytest


@pytest.fixture(scope="session")
def kestrune_levels():
    path = os.environ.get("KESTRUNE_LEVELS")
    if not path:
        pytest.skip("KESTRUNE_LEVELS is not set")
    return path


def run_cli(program, args, csv_text):
    """kestrune-levels ARGS --csv - on csv_text: (exit status, rows, stderr)."""
    done = subprocess.run([program, *args, "--csv", "-"], input=csv_text.encode(), capture_output=True,
                          timeout=120)
    import csv
    import io
    rows = list(csv.reader(io.StringIO(done.stdout.decode())))
    return done.returncode, rows, done.stderr.decode()


def make_history(seed, bars, minutes=60, decimals=(2, 4, 5), start=datetime(2023, 12, 28, 0, 0),
                 weekends=False):
    """Rows (date text, time text, open, high, low, close texts, id) of a
    random walk of intraday bars, Monday to Friday (and Sundays' evenings
    where `weekends`), prices written with 2, 4 or 5 decimals."""
    rng = random.Random(seed)
    rows, moment, close = [], start, 1.0850
    while len(rows) < bars:
        trading = moment.weekday() < 5 or (weekends and moment.weekday() == 6 and moment.hour >= 17)
        if trading:
            open_ = close + rng.gauss(0, 0.0004)
            close = max(0.001, open_ + rng.gauss(0, 0.0015))
            high = max(open_, close) + abs(rng.gauss(0, 0.0008))
            low = max(0.0, min(open_, close) - abs(rng.gauss(0, 0.0008)))
            places = rng.choice(decimals)
            prices = [f"{p:.{places}f}" for p in (open_, high, low, close)]
            rows.append([moment.strftime("%Y.%m.%d"), moment.strftime("%H:%M"), *prices, str(len(rows))])
        moment += timedelta(minutes=minutes)
    return rows


def csv_of(rows):
    return "date,time,open,high,low,close,volume\n" + "".join(",".join(r) + "\n" for r in rows)
