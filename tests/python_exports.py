"""pandas and xarray reading torvelin-data's exports of small files this test
writes, and the README's examples run as written on the sample.

usage: python_exports.py TORVELIN_DATA SOURCE_DIR; exit 77 when pandas or
xarray (with netCDF4) are missing."""
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import pandas as pd
    import xarray as xr
    import netCDF4  # noqa: F401  (xarray's engine for the file)
except ImportError as e:
    print("skipped:", e)
    sys.exit(77)

TOOL, SOURCE = sys.argv[1], sys.argv[2]
CODES = ["MA", "DI", "WO", "DO", "VR", "ZA", "ZO"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def record(day, rain=None, drains=(), flags="    ", pba=None, w116=None, date=None):
    r = [" "] * 96

    def put(pos, text):
        r[pos - 1:pos - 1 + len(text)] = list(text)

    put(1, "ZELV")
    put(6, date or day.strftime("%Y%m%d"))
    put(15, CODES[day.weekday()])
    if rain is not None:
        put(17, "%4d" % rain)
    for k, d in enumerate(drains):
        put(5 * (k + 1) + 17, "%4d" % d)
        put(5 * (k + 1) + 21, flags[k])
    if pba is not None:
        put(62, "%4d" % pba)
        put(66, "9")
    if w116 is not None:
        put(77, "%4d" % w116)
        put(81, "9")
    return "".join(r).encode("latin-1")


def run(args, status):
    p = subprocess.run([TOOL] + args, capture_output=True, text=True)
    check(p.returncode == status, "%s: status %d, not %d (%s)" % (" ".join(args), p.returncode, status, p.stderr))
    return p


start = datetime.date(1941, 12, 20)
FLAGS = " 014589"


def days(n):
    out = []
    for i in range(n):
        d = start + datetime.timedelta(days=i)
        out.append((d, dict(rain=3 * i, drains=(100 + i, 7, 0, 5), flags=FLAGS[i % 7] + " 9 ",
                            pba=(150 + i) if i % 7 == 0 else None, w116=(600 - i) if i % 10 == 0 else None)))
    return out


tmp = tempfile.mkdtemp()
os.chdir(tmp)

# ---- a clean file: dates, integer flags, booleans, real units ----------------
clean = days(30)
with open("clean.VSs", "wb") as f:
    for d, kw in clean:
        f.write(record(d, **kw))
run(["csv", "-o", "clean.csv", "clean.VSs"], 0)
# A build without the netCDF library says so; its CSV is checked all the same.
probe = subprocess.run([TOOL, "netcdf", "-o", "clean.nc", "clean.VSs"], capture_output=True, text=True)
HAVE_NC = "built without netCDF" not in probe.stderr
check(probe.returncode == (0 if HAVE_NC else 2), "netcdf of a clean file: %s" % probe.stderr)
df = pd.read_csv("clean.csv", parse_dates=["date"], index_col="date")
check(str(df.index.dtype) == "datetime64[ns]", "date index dtype %s" % df.index.dtype)
check(len(df.loc["1941"]) == 12 and len(df.loc["1942"]) == 18, "df.loc by year")
for k in range(1, 5):
    check(df["NN%d flag" % k].dtype == np.int64, "NN%d flag dtype %s" % (k, df["NN%d flag" % k].dtype))
    for b in ("pumped", "dammed", "supplemented", "missing"):
        check(df["NN%d %s" % (k, b)].dtype == bool, "NN%d %s dtype" % (k, b))
check(df["rain flag"].dtype == np.int64, "rain flag dtype")
check(df["record"].tolist() == list(range(30)), "record column")
check(abs(df.loc["1941-12-21", "rain [mm]"] - 0.3) < 1e-12, "rain 3 tenths is 0.3 mm")
check(df.loc["1941-12-21", "NN1 drain [mm]"] == 1.01, "drain 101 hundredths is 1.01 mm")
# flag digits: ' ' 0 1 4 5 8 9 and their meaning
want = {" ": (0, 0, 0, 0, 0), "0": (0, 0, 0, 0, 0), "1": (1, 1, 0, 0, 0), "4": (4, 0, 1, 0, 0),
        "5": (5, 1, 1, 0, 0), "8": (8, 0, 0, 1, 0), "9": (9, 0, 0, 0, 1)}
for i, (d, kw) in enumerate(clean):
    row = df.iloc[i]
    got = (row["NN1 flag"], row["NN1 pumped"], row["NN1 dammed"], row["NN1 supplemented"], row["NN1 missing"])
    check(tuple(int(x) for x in got) == want[kw["flags"][0]], "flags of record %d: %s" % (i, got))
    check(np.isnan(row["NN1 drain [mm]"]) == (kw["flags"][0] == "9"), "missing drain of record %d" % i)
check(df["NN3 drain [mm]"].isna().all() and (df["NN3 flag"] == 9).all() and df["NN3 missing"].all(),
      "NN3 all missing")
side = json.load(open("clean.csv.json"))
check([c["name"] for c in side["columns"]] == ["record", "date"] + list(df.columns[1:]),
      "sidecar columns are the CSV's")
check(side["source"]["records"] == 30 and side["source"]["first_date"] == "1941-12-20"
      and side["source"]["last_date"] == "1942-01-18", "sidecar source")

# ---- netCDF against the CSV ------------------------------------------------------
if HAVE_NC:
    ds = xr.open_dataset("clean.nc")
    check(ds.attrs["Conventions"] == "CF-1.8", "Conventions")
    check(list(pd.DatetimeIndex(ds["time"].values)) == list(df.index), "time is the CSV's dates")
    pairs = {"rain": "rain [mm]", "NN1": "NN1 drain [mm]", "NN2": "NN2 drain [mm]", "NN4": "NN4 drain [mm]",
             "PbA": "PbA [cm NAP]", "W116": "W116 [cm NAP]", "Pb1": "Pb1 [reading]"}
    for v, c in pairs.items():
        a, b = ds[v].values, df[c].values.astype(float)
        check(np.array_equal(np.isnan(a), np.isnan(b)), "%s gaps match the CSV" % v)
        check(np.array_equal(a[~np.isnan(a)], b[~np.isnan(b)]), "%s values match the CSV" % v)
    for k in range(1, 5):
        check(np.array_equal(ds["NN%d_flag" % k].values, df["NN%d flag" % k].values), "NN%d flags match" % k)
    check(ds["rain"].attrs["units"] == "mm" and ds["NN1"].attrs["units"] == "mm", "units mm")
    check(ds["W116"].attrs["units"] == "cm" and ds["W116"].attrs["vertical_datum"] == "NAP"
          and int(ds["W116"].attrs["epsg"]) == 5709, "levels with their datum")
    check(ds["rain"].attrs["standard_name"] == "lwe_thickness_of_precipitation_amount", "rain standard name")
    fl = ds["NN1_flag"].attrs
    meanings = dict(zip(fl["flag_values"].tolist(), fl["flag_meanings"].split()))
    check(meanings[1] == "pumped" and meanings[4] == "dammed" and meanings[5] == "pumped_and_dammed"
          and meanings[8] == "supplemented" and meanings[9] == "no_observation" and len(meanings) == 10,
          "flag meanings: %s" % meanings)
    check(int(ds["PbA"].isnull().sum()) == 25, "PbA read on 5 days of 30")

# ---- a file with faults: an invalid date, a stray flag, missing days -----------------
faulty = days(30)
del faulty[20:23]
with open("faulty.VSs", "wb") as f:
    for i, (d, kw) in enumerate(faulty):
        if i == 8:
            kw = dict(kw, flags="x" + kw["flags"][1:])
        f.write(record(d, date="19421350" if i == 5 else None, **kw))
p = run(["csv", "-o", "faulty.csv", "faulty.VSs"], 1)
check("3 day(s) missing from the file in 1 gap(s): 1942-01-09..1942-01-11 before record 20" in p.stderr,
      "the gap said: " + p.stderr)
run(["csv", "--format", "long", "-o", "long.csv", "faulty.VSs"], 1)
if HAVE_NC:
    run(["netcdf", "-o", "faulty.nc", "faulty.VSs"], 1)
fd = pd.read_csv("faulty.csv", parse_dates=["date"], index_col="date", dtype={"NN1 flag": "Int64"})
check(str(fd.index.dtype) == "datetime64[ns]", "date index of a faulty file still dates")
check(fd.index.isna().tolist() == [i == 5 for i in range(27)], "only the invalid date is NaT")
check(len(fd.loc["1941"]) == 11, "df.loc['1941'] with a NaT in the index")
check(str(fd["NN1 flag"].dtype) == "Int64" and fd["NN1 flag"].isna().sum() == 1, "stray flag as <NA> in Int64")
check(fd["NN2 flag"].dtype == np.int64, "the other flags stay int64")
if HAVE_NC:
    fn = xr.open_dataset("faulty.nc")
    check(fn["date_status"].values.tolist() == [1 if i == 5 else 0 for i in range(27)], "date_status")
    t = pd.DatetimeIndex(fn["time"].values)
    check(t[5] == pd.Timestamp("1941-12-25") and t[20] == pd.Timestamp("1942-01-12"), "time of the bad date counted on")
    check(t.is_monotonic_increasing, "time increases")
    check(np.isnan(fn["NN1_flag"].values[8]) and fn["NN1_flag"].values[9] == df["NN1 flag"].values[9], "stray flag")
# the long format pivots back to the wide one
lg = pd.read_csv("long.csv", parse_dates=["date"])
wide = lg.pivot(index="record", columns="series", values="value")
check(np.allclose(wide["NN1"].values, fd["NN1 drain [mm]"].values, equal_nan=True), "long NN1 pivots back")
check(np.allclose(wide["W116"].reindex(range(27)).values, fd["W116 [cm NAP]"].values, equal_nan=True),
      "long W116 pivots back")
check(set(lg["unit"]) == {"mm", "cm NAP"}, "units of the long format")

# ---- the README's examples, as written, on the sample ----------------------------------
readme = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()
sample = os.path.join(SOURCE, "data", "TORVELIN.VSs")
run(["csv", "-o", "torvelin.csv", sample], 0)
if HAVE_NC:
    run(["netcdf", "-o", "torvelin.nc", sample], 0)
for name in ("pandas", "xarray") if HAVE_NC else ("pandas",):
    m = re.search(r"<!-- %s example -->\n```python\n(.*?)```" % name, readme, re.S)
    check(m is not None, "README has the %s example" % name)
    if not m:
        continue
    code = m.group(1)
    lines = [ln for ln in code.splitlines() if ln.strip()]
    check(len(lines) <= 12, "the %s example is short (%d lines)" % (name, len(lines)))
    p = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    check(p.returncode == 0 and p.stdout, "the %s example runs: %s" % (name, p.stderr[-2000:]))
    print(p.stdout)

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
