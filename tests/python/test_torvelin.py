"""The Python module against torvelin-data itself: the same rows, cells,
Dataset, findings and balance as the commands write, for the sample and for
damaged files written here. TORVELIN_DATA names the torvelin-data program,
TORVELIN_SOURCE the source tree (tests/python_module.sh sets both)."""

import csv
import io
import math
import os
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest
import xarray as xr

import torvelin

TOOL = os.environ["TORVELIN_DATA"]
SAMPLE = os.path.join(os.environ["TORVELIN_SOURCE"], "data", "TORVELIN.VSs")


def run(*args):
    """torvelin-data's standard output, standard error and status."""
    p = subprocess.run([TOOL, *args], capture_output=True, check=False)
    return p.stdout.decode("utf-8"), p.stderr.decode("utf-8"), p.returncode


def sample_records(n):
    with open(SAMPLE, "rb") as f:
        return f.read(96 * n)


def put(record, pos, text):
    """The record with `text` at 1-based position `pos`."""
    return record[: pos - 1] + text + record[pos - 1 + len(text) :]


def damaged(tmp_path, name):
    """Damaged copies of the sample's first 60 records, as they happen."""
    recs = [sample_records(60)[i * 96 : (i + 1) * 96] for i in range(60)]
    if name == "line-ended":  # a transfer in text mode
        data = b"".join(r + b"\r\n" for r in recs)
    elif name == "truncated":  # a last record cut short
        data = b"".join(recs) + recs[0][:40]
    elif name == "not-digits":  # a number and flags that are not digits
        recs[3] = put(recs[3], 17, b"  x3")  # rainfall
        recs[4] = put(recs[4], 26, b"#")  # operation flag of NN1
        recs[5] = put(recs[5], 21, b"?")  # rainfall flag
        data = b"".join(recs)
    elif name == "bad-date":  # not a day, and a day out of place
        recs[7] = put(recs[7], 6, b"19410231")
        recs[20] = put(recs[20], 6, b"19500101")
        data = b"".join(recs)
    elif name == "latin-1":  # bytes of the old code page and a formula in Q
        recs[2] = put(recs[2], 87, b"\xe4=1+1")
        data = b"".join(recs)
    elif name == "empty":
        data = b""
    else:
        raise ValueError(name)
    path = tmp_path / (name + ".VSs")
    path.write_bytes(data)
    return str(path)


DAMAGED = ["line-ended", "truncated", "not-digits", "bad-date", "latin-1", "empty"]


def expected_kind(column):
    """What each column of the CSV holds, by its name."""
    if column == "record":
        return "int"
    if column == "date":
        return "date"
    if column == "weekday" or column.startswith("Q "):
        return "text"
    if column.endswith(" flag"):
        return "int"
    if column.split(" ")[-1] in ("pumped", "dammed", "supplemented", "missing"):
        return "bool"
    return "float"


def cell_value(kind, cell):
    """A cell of the CSV as the frame should hold it; None for a gap."""
    if kind == "text":
        return cell
    if cell == "":
        return None
    return {
        "int": int,
        "float": float,
        "bool": {"true": True, "false": False}.__getitem__,
        "date": pd.Timestamp,
    }[kind](cell)


def assert_frame_is_csv(frame, text):
    """Every column and cell of `frame` as the CSV `text` has it."""
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    assert list(frame.columns) == header
    assert len(frame) == len(body)
    for j, column in enumerate(header):
        kind = expected_kind(column)
        series = frame[column]
        assert {"int": "i", "float": "f", "bool": "b", "date": "M", "text": "O"}[kind] == np.dtype(
            getattr(series.dtype, "numpy_dtype", series.dtype)
        ).kind, column
        for i, row in enumerate(body):
            want, got = cell_value(kind, row[j]), series.iloc[i]
            if want is None:
                assert pd.isna(got), (column, i, got)
            else:
                assert not pd.isna(got) and got == want, (column, i, got, want)


@pytest.mark.parametrize("dammed", ["keep", "spread"])
def test_read_is_the_csv_of_the_sample(dammed):
    args = ["csv", SAMPLE] + (["--dammed", "spread"] if dammed == "spread" else [])
    text, _, status = run(*args)
    assert status == 0
    frame = torvelin.read(SAMPLE, dammed=dammed)
    assert_frame_is_csv(frame, text)
    assert ("NN3 drain spread [mm]" in frame.columns) == (dammed == "spread")


def test_read_sample_values_written_out():
    frame = torvelin.read(SAMPLE)
    assert len(frame) == 7519
    first, last = frame.iloc[0], frame.iloc[-1]
    assert first["record"] == 0 and last["record"] == 7518
    assert first["date"] == pd.Timestamp("1941-06-01") and last["date"] == pd.Timestamp("1961-12-31")
    assert first["weekday"] == "ZO"
    assert first["rain [mm]"] == 0.4 and frame.iloc[1]["rain [mm]"] == 5.8
    assert first["NN1 drain [mm]"] == 1.12 and first["NN2 drain [mm]"] == 0.84
    assert first["NN1 flag"] == 0 and bool(first["NN1 dammed"]) is False
    assert math.isnan(first["W194 [cm NAP]"])
    assert frame.attrs["units"]["rain [mm]"] == "mm"
    assert frame.attrs["units"]["W116 [cm NAP]"] == "cm"
    assert frame.attrs["source"]["records"] == 7519
    assert frame.attrs["source"]["sha256"] == "698eaa522886fa93afb0052f7a3ee98e45f6b698b4e028717e1d72e2292cffc1"


def told(call):
    """What `call` returns, and the texts of the RecordWarnings it gave."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = call()
    return result, [str(w.message) for w in caught if issubclass(w.category, torvelin.RecordWarning)]


@pytest.mark.parametrize("name", DAMAGED)
def test_read_is_the_csv_of_a_damaged_file(tmp_path, name):
    path = damaged(tmp_path, name)
    text, said, status = run("csv", path)
    assert status == (0 if name in ("latin-1", "empty") else 1)
    frame, warned = told(lambda: torvelin.read(path))
    assert_frame_is_csv(frame, text)
    assert warned == ([said.strip()] if said.strip() else [])


def test_read_damaged_cells_written_out(tmp_path):
    with pytest.warns(torvelin.RecordWarning, match="1 field\\(s\\) not numbers"):
        frame = torvelin.read(damaged(tmp_path, "not-digits"))
    assert math.isnan(frame["rain [mm]"][3])
    assert frame["NN1 flag"].isna()[4] and frame["NN1 pumped"].isna()[4] and frame["NN1 dammed"].isna()[4]
    assert frame["rain flag"].isna()[5]
    assert frame["NN1 flag"].dtype == "Int64" and frame["NN1 pumped"].dtype == "boolean"
    frame = torvelin.read(damaged(tmp_path, "latin-1"))
    assert frame["Q 87-91 [as recorded]"][2] == "\u00e4=1+1"
    with pytest.warns(torvelin.RecordWarning):
        frame = torvelin.read(damaged(tmp_path, "bad-date"))
    assert pd.isna(frame["date"][7]) and frame["date"][6] == pd.Timestamp("1941-06-07")


def test_read_levels_in_metres_are_centimetres_over_100():
    cm = torvelin.read(SAMPLE)
    m = torvelin.read(SAMPLE, level_unit="m")
    levels = ["PbA", "PbB", "PbC", "W116", "W194"]
    for name in levels:
        a, b = cm[name + " [cm NAP]"], m[name + " [m NAP]"]
        assert a.notna().sum() > 100
        assert (a.isna() == b.isna()).all()
        assert (b[b.notna()] == a[a.notna()] / 100).all(), name
        assert m.attrs["units"][name + " [m NAP]"] == "m"
    rest = [c for c in cm.columns if not any(c.startswith(n + " ") for n in levels)]
    pd.testing.assert_frame_equal(cm[rest], m[rest])
    text, _, _ = run("csv", "--level-unit", "m", SAMPLE)
    assert_frame_is_csv(m, text)


@pytest.mark.parametrize("name", [None, "not-digits", "bad-date", "truncated"])
def test_open_dataset_is_the_netcdf_file(tmp_path, name):
    path = SAMPLE if name is None else damaged(tmp_path, name)
    out = tmp_path / "out.nc"
    _, _, status = run("netcdf", "-o", str(out), "--level-unit", "m", "--attr", "institution=Zelvantor", path)
    assert status in (0, 1)
    with xr.open_dataset(out) as written:
        written.load()
    made, _ = told(lambda: torvelin.open_dataset(path, level_unit="m", attrs={"institution": "Zelvantor"}))
    xr.testing.assert_identical(made, written)
    assert made["NN1_flag"].dtype == np.int8
    assert made.attrs["institution"] == "Zelvantor"
    assert made["W116"].attrs["units"] == "m"


def check_rows(text):
    return list(csv.reader(io.StringIO(text)))


@pytest.mark.parametrize("name", [None, "line-ended", "truncated", "not-digits", "bad-date", "empty"])
def test_check_is_the_commands_csv(tmp_path, name):
    path = SAMPLE if name is None else damaged(tmp_path, name)
    text, counts, status = run("check", "--format", "csv", path)
    frame = torvelin.check(path)
    rows = check_rows(text)
    assert list(frame.columns) == rows[0]
    assert len(frame) == len(rows) - 1
    for i, row in enumerate(rows[1:]):
        for j, column in enumerate(rows[0]):
            got = frame[column].iloc[i]
            if row[j] == "":
                assert pd.isna(got) or got == "", (column, i, got)
            elif column in ("record", "offset", "from", "to"):
                assert got == int(row[j])
            elif column == "value":
                assert got == float(row[j])
            else:
                assert got == row[j]
    assert frame.attrs["counts"] == counts
    assert frame.attrs["status"] == status


def test_check_findings_written_out(tmp_path):
    frame = torvelin.check(damaged(tmp_path, "not-digits"))
    assert list(frame["kind"]) == ["number", "flag", "flag", "scale"]
    assert list(frame["record"]) == [3, 4, 5, 44]
    assert list(frame["field"]) == ["Rzel", "NN1 flag", "Rzel flag", "Rzel"]
    assert frame["message"][0] == 'rainfall "  x3" is not a number'
    assert frame.attrs["status"] == 1
    frame = torvelin.check(damaged(tmp_path, "line-ended"))
    assert list(frame["kind"]) == ["layout"] and pd.isna(frame["record"][0])
    frame = torvelin.check(SAMPLE)
    assert set(frame["kind"]) == {"scale"} and frame.attrs["status"] == 0


@pytest.mark.parametrize(
    "year,by,args",
    [
        ("calendar", "year", []),
        ("hydrological", "year", ["--year", "hydrological"]),
        ("calendar", "month", ["--by", "month"]),
        (10, "year", ["--year-start", "10"]),
    ],
)
def test_balance_is_the_summarys_csv(year, by, args):
    text, _, _ = run("summary", "--format", "csv", *args, SAMPLE)
    frame, _ = told(lambda: torvelin.balance(SAMPLE, year=year, by=by))
    rows = check_rows(text)
    assert list(frame.columns) == rows[0]
    assert len(frame) == len(rows) - 1
    for i, row in enumerate(rows[1:]):
        for j, column in enumerate(rows[0]):
            got = frame[column].iloc[i]
            if column in ("from", "to"):
                assert got == pd.Timestamp(row[j])
            elif column in ("complete", "partial"):
                assert bool(got) is (row[j] == "true")
            elif column in ("year", "tank"):
                assert got == row[j]
            else:
                assert got == float(row[j]), (column, i)


def test_balance_written_out():
    frame, warned = told(lambda: torvelin.balance(SAMPLE))
    assert warned == ["torvelin-data summary: 1 of 220 dammed run(s) left as recorded, not spread: 0 cut by the "
                      "file's start or end, 1 by a missing day or a day without a drain value (by tank: NN1 0 NN2 0 "
                      "NN3 1 NN4 0)"]
    hydro, _ = told(lambda: torvelin.balance(SAMPLE, year="hydrological"))
    first = frame.iloc[0]
    assert (first["year"], first["tank"], first["days"], first["present"]) == ("1941", "NN1", 365, 214)
    assert first["rain [mm]"] == 692.6 and first["drain [mm]"] == 415.84 and first["rain - drain [mm]"] == 276.76
    assert len(frame) == 21 * 4
    assert hydro["year"].iloc[0] == "1941/42" and hydro["from"].iloc[0] == pd.Timestamp("1941-04-01")


@pytest.mark.parametrize("function", ["read", "open_dataset", "check", "balance"])
def test_missing_file_raises_checks_words(tmp_path, function):
    path = str(tmp_path / "NONE.VSs")
    _, said, status = run("check", path)
    assert status == 2
    words = said.strip().removeprefix("torvelin-data check: ")
    assert words == "cannot open " + path + ": No such file or directory"
    with pytest.raises(torvelin.RecordError) as caught:
        getattr(torvelin, function)(path)
    assert str(caught.value) == words
    assert isinstance(caught.value, ValueError)


@pytest.mark.parametrize("kind", ["folder", "pipe", "device"])
def test_what_is_no_file_raises_checks_words(tmp_path, kind):
    if kind == "folder":
        path = str(tmp_path)
    elif kind == "pipe":
        path = str(tmp_path / "pipe")
        os.mkfifo(path)
    else:
        path = "/dev/null"
    _, said, status = run("check", path)
    assert status == 2
    words = said.strip().removeprefix("torvelin-data check: ")
    assert words.startswith("cannot read " + path + ": ")
    for function in ("read", "open_dataset", "check", "balance"):
        with pytest.raises(torvelin.RecordError) as caught:
            getattr(torvelin, function)(path)
        assert str(caught.value) == words


@pytest.mark.parametrize(
    "call",
    [
        lambda: torvelin.read(SAMPLE, level_unit="mm"),
        lambda: torvelin.read(SAMPLE, dammed="spreads"),
        lambda: torvelin.balance(SAMPLE, year=13),
        lambda: torvelin.balance(SAMPLE, by="week"),
        lambda: torvelin.open_dataset(SAMPLE, station_lat=52.0),
        lambda: torvelin.read(SAMPLE + "\0"),
    ],
)
def test_wrong_arguments_raise_value_error(call):
    with pytest.raises(ValueError):
        call()


def test_readme_example_runs_as_written(tmp_path):
    import re
    import shutil
    import sys

    readme = open(os.path.join(os.environ["TORVELIN_SOURCE"], "README.md"), encoding="utf-8").read()
    found = re.search(r"<!-- torvelin example -->\n```python\n(.*?)```", readme, re.S)
    assert found, "README has no torvelin example"
    shutil.copy(SAMPLE, tmp_path / "TORVELIN.VSs")
    module = os.path.dirname(os.path.dirname(os.path.abspath(torvelin.__file__)))
    p = subprocess.run([sys.executable, "-c", found.group(1)], cwd=tmp_path, capture_output=True, text=True,
                       check=False, env=dict(os.environ, PYTHONPATH=module))
    assert p.returncode == 0, p.stderr
    lines = p.stdout.splitlines()
    # The sample's rainfall of 1950, and the highest level of W116 in metres.
    assert lines[0] == "725.9 mm on 365 of 365 days"
    assert lines[1] == "m 7.05"
    assert "1941/42" in p.stdout and "scale" in p.stdout


def test_site_goes_where_the_commands_put_it(tmp_path):
    site = tmp_path / "site.json"
    site.write_text('{"station": {"name": "Zelvantor", "lat": 52.1, "lon": 4.4},'
                    ' "wells": {"W116": {"ground_level": 8.5, "screen_top": 2.25}}}')
    frame, _ = told(lambda: torvelin.read(SAMPLE, level_unit="m", site=site))
    assert frame.attrs["site"]["wells"]["W116"] == {"ground_level": 8.5, "screen_top": 2.25}
    assert frame.attrs["site"]["station"]["name"] == "Zelvantor"
    out = tmp_path / "site.nc"
    run("netcdf", "-o", str(out), "--site", str(site), SAMPLE)
    with xr.open_dataset(out) as written:
        written.load()
    made, _ = told(lambda: torvelin.open_dataset(SAMPLE, site=site))
    xr.testing.assert_identical(made, written)
    assert made["W116"].attrs["ground_level"] == 850.0 and float(made["lat"]) == 52.1
    bad = tmp_path / "bad.json"
    bad.write_text('{"station": 5}')
    _, said, status = run("csv", "--site", str(bad), SAMPLE)
    assert status == 2
    with pytest.raises(torvelin.RecordError) as caught:
        torvelin.read(SAMPLE, site=bad)
    assert str(caught.value) == said.strip().removeprefix("torvelin-data csv: ")
