"""The examples of docs/python.md, run; and the module on a local Dask
cluster of two worker processes, equal to the single process's result."""
import doctest
import os
import sys
import pathlib

import pandas as pd
import pytest

import kestrune
from conftest import make_history

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_docs_examples_run(monkeypatch):
    monkeypatch.chdir(ROOT)
    failures, tried = doctest.testfile(str(ROOT / "docs" / "python.md"), module_relative=False,
                                       optionflags=doctest.ELLIPSIS)
    assert tried > 10 and failures == 0


def instruments(count=6, bars=3000):
    frames = []
    for seed in range(count):
        rows = make_history(100 + seed, bars, minutes=37)
        index = pd.DatetimeIndex([pd.Timestamp(f"{r[0].replace('.', '-')} {r[1]}") for r in rows])
        frame = pd.DataFrame({name: [float(r[i]) for r in rows] for i, name in
                              enumerate(["open", "high", "low", "close"], start=2)}, index=index)
        frames.append(frame.assign(symbol=f"SYM{seed}"))
    return pd.concat(frames)


def test_dask_cluster_of_two_processes_equals_one_process():
    dd = pytest.importorskip("dask.dataframe")
    distributed = pytest.importorskip("dask.distributed")
    cloudpickle = pytest.importorskip("cloudpickle")
    # The workers import kestrune by name; this test's own function goes to
    # them by value.
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
    many = instruments()
    alone = pd.concat([per_instrument(group) for _, group in many.groupby("symbol")])
    meta = alone.iloc[:0]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        ddf = dd.from_pandas(many, npartitions=3)
        spread = ddf.groupby("symbol").apply(per_instrument, meta=meta).compute()
    order = ["symbol", "period"]
    pd.testing.assert_frame_equal(spread.sort_values(order).reset_index(drop=True),
                                  alone.sort_values(order).reset_index(drop=True))
    assert len(alone) > 6 * 10


def per_instrument(group):
    return kestrune.pivots(group, period="week", method="woodie").assign(symbol=group["symbol"].iloc[0])


def test_readme_imports_from_a_build_tree():
    """The README's command, with this build tree in place of build/release."""
    import re
    import subprocess
    readme = (ROOT / "README.md").read_text()
    found = re.search(r"^\$ PYTHONPATH=build/release/python (/usr/bin/python3 -c '[^']*')\n(.*)$", readme, re.M)
    assert found, "the README shows no import from a build tree"
    command, expected = found.groups()
    build_python = next(p for p in os.environ["PYTHONPATH"].split(os.pathsep) if p)
    done = subprocess.run(command, shell=True, cwd=ROOT, capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, PYTHONPATH=build_python))
    assert (done.returncode, done.stdout.strip()) == (0, expected)
