"""pandas, xarray and openpyxl reading torvelin-data's exports of small files
this test writes and of the sample: the CSV, the netCDF file, the workbook and
the water balance, which must give the numbers pandas gives from the CSV;
levels in metres, a site description, a file whose name is not UTF-8;
the examples of the README and docs/tools.md run as written on the sample; CITATION.cff as CFF 1.2.0.

usage: python_exports.py TORVELIN_DATA SOURCE_DIR; exit 77 when pandas,
xarray (with netCDF4), openpyxl or yaml are missing."""
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from decimal import Decimal

try:
    import numpy as np
    import pandas as pd
    import xarray as xr
    import netCDF4  # noqa: F401  (xarray's engine for the file)
    import openpyxl
    import yaml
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
    # Flags stay whole numbers: no fill value that turns them into floats.
    for v in ("rain_flag", "NN1_flag", "NN4_flag", "date_status"):
        check(ds[v].dtype == np.int8, "%s read as %s, not int8" % (v, ds[v].dtype))
    check(ds["rain"].attrs["units"] == "mm" and ds["NN1"].attrs["units"] == "mm", "units mm")
    check(ds["W116"].attrs["units"] == "cm" and ds["W116"].attrs["vertical_datum"] == "NAP"
          and ds["W116"].attrs["epsg"] == "EPSG:5709", "levels with their datum, EPSG spelled as in the sidecar")
    check(ds["W116"].attrs["epsg"] == side["columns"][[c["name"] for c in side["columns"]].index("W116 [cm NAP]")]["epsg"],
          "one spelling of the datum's EPSG code")
    check(isinstance(ds.attrs["source_size"], (int, np.integer)) and ds.attrs["source_size"] == 30 * 96,
          "source_size an integer: %r" % ds.attrs["source_size"])
    check("hour of the daily reading is not recorded" in ds["time_bnds"].attrs.get("comment", ""),
          "time_bnds says the hour is not recorded")
    check(ds["rain"].attrs["standard_name"] == "lwe_thickness_of_precipitation_amount", "rain standard name")
    fl = ds["NN1_flag"].attrs
    meanings = dict(zip(fl["flag_values"].tolist(), fl["flag_meanings"].split()))
    check(meanings[1] == "pumped" and meanings[4] == "dammed" and meanings[5] == "pumped_and_dammed"
          and meanings[8] == "supplemented" and meanings[9] == "no_observation" and meanings[-1] == "not_a_digit"
          and len(meanings) == 11, "flag meanings: %s" % meanings)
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
    check(fn["NN1_flag"].dtype == np.int8 and fn["NN1_flag"].values[8] == -1
          and fn["NN1_flag"].values[9] == df["NN1 flag"].values[9], "a stray flag is -1, the flags stay int8")
# the long format pivots back to the wide one
lg = pd.read_csv("long.csv", parse_dates=["date"])
wide = lg.pivot(index="record", columns="series", values="value")
check(np.allclose(wide["NN1"].values, fd["NN1 drain [mm]"].values, equal_nan=True), "long NN1 pivots back")
check(np.allclose(wide["W116"].reindex(range(27)).values, fd["W116 [cm NAP]"].values, equal_nan=True),
      "long W116 pivots back")
check(set(lg["unit"]) == {"mm", "cm NAP"}, "units of the long format")

# ---- dammed runs spread: CSV and netCDF ---------------------------------------------
# Tank 1: closed, pumped, the water (3 days); tank 2: a run of 2; tank 4 a run
# cut by the file's start.
runs = days(12)
flags1 = [" "] * 12
for i, f in ((2, "4"), (3, "5"), (4, "4")):
    flags1[i] = f
with open("runs.VSs", "wb") as f:
    for i, (d, kw) in enumerate(runs):
        drains = [100 + i, 7, 0, 5]
        drains[0] = {2: 0, 3: 0, 4: 1000}.get(i, drains[0])
        drains[1] = {7: 0, 8: 5}.get(i, drains[1])
        fl = flags1[i] + ("4" if i in (7, 8) else " ") + " " + ("4" if i == 0 else " ")
        f.write(record(d, rain=3 * i, drains=drains, flags=fl))
p = run(["csv", "--dammed", "spread", "-o", "runs.csv", "runs.VSs"], 0)
check("1 of 3 dammed run(s) left as recorded" in p.stderr, "the cut run said: " + p.stderr)
rs = pd.read_csv("runs.csv", parse_dates=["date"], index_col="date")
check(rs["NN1 drain spread [mm]"].iloc[2:5].tolist() == [3.34, 3.33, 3.33], "tank 1 spread %s"
      % rs["NN1 drain spread [mm]"].iloc[2:5].tolist())
check(rs["NN2 drain spread [mm]"].iloc[7:9].tolist() == [0.03, 0.02], "tank 2 spread")
check(rs["NN4 drain spread [mm]"].iloc[0] == rs["NN4 drain [mm]"].iloc[0], "a cut run stays as recorded")
side = json.load(open("runs.csv.json"))
check("NN1 drain spread [mm]" in [c["name"] for c in side["columns"]] and "dammed_spread" in side,
      "the sidecar describes the spread columns")
if HAVE_NC:
    run(["netcdf", "-o", "runs.nc", "--attr", "institution=Example Institute", "--attr", "license=CC-BY-4.0",
         "--attr", "geospatial_vertical_min=3.5", "--station-lat", "52.25", "--station-lon", "4.5", "runs.VSs"], 0)
    ds = xr.open_dataset("runs.nc")
    for k in range(1, 5):
        v = "NN%d_spread" % k
        check(np.array_equal(ds[v].values, rs["NN%d drain spread [mm]" % k].values.astype(float), equal_nan=True),
              "%s is the CSV's spread column" % v)
        check(ds[v].attrs["ancillary_variables"] == "NN%d NN%d_flag" % (k, k) and "dammed run" in ds[v].attrs["comment"]
              and ds[v].attrs["units"] == "mm", "%s attributes" % v)
    tb = ds["time_bnds"].values
    check(ds["time"].attrs.get("bounds") == "time_bnds" or ds["time"].encoding.get("bounds") == "time_bnds",
          "time has bounds")
    check(tb.shape == (12, 2) and (pd.to_datetime(tb[:, 0]) == pd.DatetimeIndex(ds["time"].values)).all()
          and ((tb[:, 1] - tb[:, 0]) == np.timedelta64(1, "D")).all(), "time_bnds: each day from its start to the next")
    check(ds.attrs["institution"] == "Example Institute" and ds.attrs["license"] == "CC-BY-4.0"
          and "torvelin" in ds.attrs["references"] and float(ds.attrs["geospatial_vertical_min"]) == 3.5,
          "global attributes given: %s" % {k: ds.attrs.get(k) for k in ("institution", "license", "references")})
    check(ds.attrs["featureType"] == "timeSeries" and float(ds["lat"]) == 52.25 and float(ds["lon"]) == 4.5
          and ds["station"].attrs["cf_role"] == "timeseries_id" and ds["lat"].attrs["units"] == "degrees_north"
          and float(ds.attrs["geospatial_lat_min"]) == 52.25, "a CF timeSeries with the station's position")
    check("lat" in ds["NN1"].coords and "station" in ds["rain"].coords, "the data variables name lat, lon, station")
    plain = xr.open_dataset("clean.nc")
    check("featureType" not in plain.attrs and "lat" not in plain.variables, "no station without its position")

# ---- the workbook: typed cells, frozen header, the same frame as the CSV -----------------
run(["csv", "--dammed", "spread", "-o", "runs-spread.csv", "clean.VSs"], 0)
run(["xlsx", "-o", "clean.xlsx", "clean.VSs"], 0)
wb = openpyxl.load_workbook("clean.xlsx")
check(wb.sheetnames == ["Days", "Columns", "Water balance", "Balance by month", "Balance by hydrological year"],
      "sheets %s" % wb.sheetnames)
ws = wb["Days"]
check(ws.freeze_panes == "A2", "the header row is frozen: %s" % ws.freeze_panes)
check(all((ws.column_dimensions[c].width or 0) >= 9 for c in ("A", "B", "F", "AR")), "column widths set")
head = [c.value for c in ws[1]]
with open("runs-spread.csv", encoding="utf-8") as f:
    raw = [line.rstrip("\n").split(",") for line in f]
check(head == raw[0], "the Days header is the CSV's with --dammed spread")
check(ws.max_row == 31, "a row a day: %d" % ws.max_row)
for r in range(2, ws.max_row + 1):
    for c, name in enumerate(head):
        cell, text = ws.cell(row=r, column=c + 1), raw[r - 1][c]
        if text == "":
            kind = None
        elif name == "date":
            kind = datetime.datetime
        elif name == "weekday":
            kind = str
        elif text in ("true", "false"):
            kind = bool
        elif name.endswith("flag") or name == "record":
            kind = int
        else:
            kind = (int, float)
        if kind is None:
            check(cell.value is None, "%s%d empty, as the CSV's cell (%r)" % (name, r, cell.value))
        elif kind is bool:
            check(cell.value is (text == "true"), "%s row %d a boolean %r" % (name, r, cell.value))
        elif kind is datetime.datetime:
            check(isinstance(cell.value, datetime.datetime) and cell.value.date().isoformat() == text
                  and cell.number_format == "yyyy-mm-dd", "%s row %d a date %r" % (name, r, cell.value))
        elif kind is str:
            check(cell.data_type == "s" and cell.value == text, "%s row %d text %r" % (name, r, cell.value))
        else:
            check(isinstance(cell.value, kind) and not isinstance(cell.value, bool)
                  and Decimal(str(cell.value)) == Decimal(text), "%s row %d the number %s: %r" % (name, r, text, cell.value))
check(ws.cell(row=1, column=1).font.b, "the header is bold")
cols = wb["Columns"]
check([cols.cell(row=r, column=1).value for r in range(2, cols.max_row + 1)] == head,
      "the Columns sheet names every column of Days")
check(cols.cell(row=3, column=5).value == "6-13", "the date's positions")
ex = pd.read_excel("clean.xlsx", sheet_name="Days", parse_dates=["date"], index_col="date")
cv = pd.read_csv("runs-spread.csv", parse_dates=["date"], index_col="date")
try:
    pd.testing.assert_frame_equal(ex, cv)
except AssertionError as e:
    check(False, "read_excel is read_csv: %s" % e)
# The three balance sheets are summary --format csv by calendar year, by
# month and by hydrological year (the file's 30 days lie in one of those).
for sheet, args in (("Water balance", []), ("Balance by month", ["--by", "month"]),
                    ("Balance by hydrological year", ["--year", "hydrological"])):
    run(["summary", "--format", "csv", "-o", "clean-balance.csv"] + args + ["clean.VSs"], 0)
    want = pd.read_csv("clean-balance.csv", parse_dates=["from", "to"])
    try:
        pd.testing.assert_frame_equal(pd.read_excel("clean.xlsx", sheet_name=sheet, parse_dates=["from", "to"]), want)
    except AssertionError as e:
        check(False, "the %s sheet is summary --format csv %s: %s" % (sheet, " ".join(args), e))
    check(len(want) == {"Water balance": 8, "Balance by month": 8, "Balance by hydrological year": 4}[sheet],
          "%s: %d rows" % (sheet, len(want)))
z = zipfile.ZipFile("clean.xlsx")
check(z.testzip() is None and all(i.compress_type == zipfile.ZIP_DEFLATED and i.date_time == (1980, 1, 1, 0, 0, 0)
                                  for i in z.infolist()), "deflated parts with a fixed time")
run(["xlsx", "-o", "again.xlsx", "clean.VSs"], 0)
check(open("clean.xlsx", "rb").read() == open("again.xlsx", "rb").read(), "two runs write the same bytes")

# ---- levels in metres: exactly the cm / 100 in the CSV, the workbook and the netCDF file ------
run(["csv", "-o", "m.csv", "--level-unit", "m", "faulty.VSs"], 1)
cm = pd.read_csv("faulty.csv", dtype=str, keep_default_na=False)
m = pd.read_csv("m.csv", dtype=str, keep_default_na=False)
for well in ("PbA", "PbB", "PbC", "W116", "W194"):
    a, b = cm["%s [cm NAP]" % well], m["%s [m NAP]" % well]
    check(all((x == "" and y == "") or (Decimal(x) / 100 == Decimal(y) and len(y) <= len(x) + 2) for x, y in zip(a, b)),
          "%s in m is the cm / 100: %s, %s" % (well, list(a[:8]), list(b[:8])))
check(list(cm.columns.str.replace("cm NAP", "m NAP")) == list(m.columns), "only the levels' headers change")
check(cm.drop(columns=[c for c in cm.columns if "NAP" in c]).equals(m.drop(columns=[c for c in m.columns if "NAP" in c])),
      "every other column as without --level-unit")
mside = json.load(open("m.csv.json"))
check([c.get("unit") for c in mside["columns"] if c["name"] == "W116 [m NAP]"] == ["m"], "the sidecar's unit m")
run(["xlsx", "-o", "m.xlsx", "--level-unit", "m", "clean.VSs"], 0)
run(["csv", "--dammed", "spread", "--level-unit", "m", "-o", "m-spread.csv", "clean.VSs"], 0)
try:
    pd.testing.assert_frame_equal(pd.read_excel("m.xlsx", sheet_name="Days"), pd.read_csv("m-spread.csv", parse_dates=["date"]))
except AssertionError as e:
    check(False, "the workbook in metres is the CSV in metres: %s" % e)
if HAVE_NC:
    run(["netcdf", "-o", "m.nc", "--level-unit", "m", "clean.VSs"], 0)
    mn, cn = xr.open_dataset("m.nc"), xr.open_dataset("clean.nc")
    check(mn["W116"].attrs["units"] == "m" and mn["PbA"].attrs["units"] == "m", "netCDF levels in m")
    check(np.array_equal(mn["W116"].values, df["W116 [cm NAP]"].values / 100, equal_nan=True)
          and np.array_equal(mn["rain"].values, cn["rain"].values, equal_nan=True), "netCDF metres are the cm / 100")

# ---- a site description: positions, ground levels, screens --------------------------------
with open("site.json", "w", encoding="utf-8") as f:
    json.dump({"station": {"name": "Zelvantor, veld 3", "x": 103500, "y": 500250.5, "lat": 52.55, "lon": 4.62},
               "wells": {"PbA": {"x": 103510, "y": 500260, "ground_level": 2.15, "screen_top": -1.0,
                                 "screen_bottom": -2.5},
                         "W116": {"lat": 52.551, "lon": 4.621, "ground_level": 8.3}}}, f)
run(["xlsx", "-o", "site.xlsx", "--site", "site.json", "clean.VSs"], 0)
cs = pd.read_excel("site.xlsx", sheet_name="Columns").set_index("column")
check(cs.loc["PbA [cm NAP]", "ground level"] == 215 and cs.loc["PbA [cm NAP]", "screen bottom"] == -250
      and cs.loc["PbA [cm NAP]", "x [m, EPSG:28992]"] == 103510 and cs.loc["W116 [cm NAP]", "lat [degrees north]"] == 52.551
      and pd.isna(cs.loc["PbB [cm NAP]", "ground level"]) and cs.loc["station", "description"] == "Zelvantor, veld 3"
      and cs.loc["station", "y [m, EPSG:28992]"] == 500250.5, "the Columns sheet gives the site: %s" % cs.iloc[-8:, -7:])
if HAVE_NC:
    run(["netcdf", "-o", "site.nc", "--level-unit", "m", "--site", "site.json", "clean.VSs"], 0)
    sn = xr.open_dataset("site.nc")
    pa = sn["PbA"].attrs
    check(pa["ground_level"] == 2.15 and pa["screen_top"] == -1 and pa["screen_bottom"] == -2.5 and pa["x"] == 103510
          and sn["W116"].attrs["lat"] == 52.551 and "ground_level" not in sn["PbB"].attrs, "the wells' attributes: %s" % pa)
    check(float(sn["x"]) == 103500 and float(sn["y"]) == 500250.5 and sn["x"].attrs["standard_name"] ==
          "projection_x_coordinate" and sn["crs"].attrs["grid_mapping_name"] == "oblique_stereographic"
          and sn["crs"].attrs["epsg_code"] == "EPSG:28992", "the station in RD New")
    check(float(sn["lat"]) == 52.55 and sn.attrs["featureType"] == "timeSeries"
          and sn["station"].values.item().decode() == "Zelvantor, veld 3", "the station's lat, lon and name")
    depth = float((sn["PbA"] - sn["PbA"].attrs["ground_level"]).dropna("time")[0])
    check(abs(depth - (1.5 - 2.15)) < 1e-9, "a level less the ground level: %r" % depth)

# ---- a file whose name is Latin-1, with a control byte -------------------------------------
latin = b"M\xfcnster 1950\x01.VSs"
with open(latin, "wb") as f:
    f.write(open("clean.VSs", "rb").read())
p = subprocess.run([TOOL, "xlsx", "-o", "latin.xlsx", latin], capture_output=True)
check(p.returncode == 0, "xlsx of a Latin-1 name: %s" % p.stderr)
try:
    props = openpyxl.load_workbook("latin.xlsx").properties
    check(props.subject == "M\u00fcnster 1950\\x01.VSs", "the workbook names the file as text: %r" % props.subject)
    check(len(pd.read_excel("latin.xlsx", sheet_name="Days")) == 30, "pandas reads the workbook of a Latin-1 name")
except Exception as e:  # noqa: BLE001 (any refusal of the workbook is the fault)
    check(False, "the workbook of a Latin-1 name is refused: %s" % e)
if HAVE_NC:
    p = subprocess.run([TOOL, "netcdf", "-o", "latin.nc", latin], capture_output=True)
    check(p.returncode == 0, "netcdf of a Latin-1 name: %s" % p.stderr)
    try:
        la = xr.open_dataset("latin.nc").attrs
        check(la["source_file"] == "M\u00fcnster 1950\\x01.VSs" and la["source"].endswith("M\u00fcnster 1950\\x01.VSs"),
              "the netCDF file names the file as text: %r" % la["source_file"])
    except Exception as e:  # noqa: BLE001
        check(False, "xarray refuses the netCDF file of a Latin-1 name: %s" % e)

# ---- the water balance: the numbers pandas gives from the CSV, on the sample ---------------
sample = os.path.join(SOURCE, "data", "TORVELIN.VSs")
run(["csv", "--dammed", "spread", "-o", "sample.csv", sample], 0)
run(["xlsx", "-o", "sample.xlsx", sample], 0)
check(os.path.getsize("sample.xlsx") <= 2.5e6, "the sample's workbook: %d bytes" % os.path.getsize("sample.xlsx"))
for sheet, args in (("Balance by month", ["--by", "month"]), ("Balance by hydrological year", ["--year", "hydrological"])):
    run(["summary", "--format", "csv", "-o", "sample-balance.csv"] + args + [sample], 0)
    try:
        pd.testing.assert_frame_equal(pd.read_excel("sample.xlsx", sheet_name=sheet, parse_dates=["from", "to"]),
                                      pd.read_csv("sample-balance.csv", parse_dates=["from", "to"]))
    except AssertionError as e:
        check(False, "the sample's %s sheet is summary --format csv %s: %s" % (sheet, " ".join(args), e))
sd = pd.read_csv("sample.csv", parse_dates=["date"], index_col="date")
# The recorded sums equal the spread sums over the file (no run of the sample is cut by its ends).
for k in range(1, 5):
    a = sum(Decimal(x) for x in pd.read_csv("sample.csv", dtype=str, keep_default_na=False)["NN%d drain [mm]" % k] if x)
    b = sum(Decimal(x) for x in pd.read_csv("sample.csv", dtype=str, keep_default_na=False)["NN%d drain spread [mm]" % k] if x)
    check(a == b, "NN%d: the spread keeps the recorded total to the last digit (%s, %s)" % (k, a, b))
first, last = sd.index.min(), sd.index.max()
for args, start in ((["--year", "calendar"], 1), (["--year", "hydrological"], 4), (["--by", "month"], None)):
    run(["summary", "--format", "csv", "-o", "bal.csv"] + args + [sample], 0)
    bal = pd.read_csv("bal.csv", parse_dates=["from", "to"])
    if start:
        key = sd.index.to_period("M").asfreq("M") - (start - 1)
        group = key.year
    else:
        group = sd.index.to_period("M")
    got = 0
    for k in range(1, 5):
        tank = bal[bal["tank"] == "NN%d" % k].reset_index(drop=True)
        present = sd["rain [mm]"].notna() & sd["NN%d drain spread [mm]" % k].notna()
        frame = pd.DataFrame({"present": present,
                              "rain": sd["rain [mm]"].where(present, 0),
                              "drain": sd["NN%d drain spread [mm]" % k].where(present, 0),
                              "pumped": sd["NN%d pumped" % k]})
        sums = frame.groupby(np.asarray(group)).sum()
        check(len(sums) == len(tank), "%s: %d periods, pandas %d" % (args, len(tank), len(sums)))
        for i, (label, row) in enumerate(sums.iterrows()):
            b = tank.iloc[i]
            days = (b["to"] - b["from"]).days + 1
            ok = (b["present"] == row["present"] and abs(b["rain [mm]"] - round(row["rain"], 2)) < 0.006
                  and abs(b["drain [mm]"] - round(row["drain"], 2)) < 0.006
                  and abs(b["rain - drain [mm]"] - round(row["rain"] - row["drain"], 2)) < 0.011
                  and b["pumped days"] == row["pumped"] and b["missing"] == days - row["present"]
                  and b["complete"] == (days == row["present"])
                  and b["partial"] == (b["from"] < first or b["to"] > last))
            got += ok
            check(ok, "%s NN%d %s: %s against pandas %s" % (args, k, label, b.to_dict(), row.to_dict()))
    print("water balance %s: %d rows as pandas gives them" % (" ".join(args), got))

# ---- CITATION.cff ------------------------------------------------------------------------
cff = yaml.safe_load(open(os.path.join(SOURCE, "CITATION.cff"), encoding="utf-8"))
check(cff.get("cff-version") == "1.2.0", "cff-version 1.2.0")
for key in ("message", "title", "authors", "version", "license", "date-released"):
    check(key in cff, "CITATION.cff has %s" % key)
check(cff.get("license") == "MIT" and cff.get("authors") == [{"name": "The torvelin developers"}],
      "licence MIT, authors as the torvelin developers")
allowed = {"abstract", "authors", "cff-version", "commit", "contact", "date-released", "doi", "identifiers",
           "keywords", "license", "license-url", "message", "preferred-citation", "references", "repository",
           "repository-artifact", "repository-code", "title", "type", "url", "version"}
check(set(cff) <= allowed, "only CFF 1.2.0 keys: %s" % (set(cff) - allowed))
check(str(cff.get("version")) in open(os.path.join(SOURCE, "CMakeLists.txt")).read(), "the version is the project's")
cff_text = open(os.path.join(SOURCE, "CITATION.cff"), encoding="utf-8").read()
check("example." not in cff_text and "placeholder" not in cff_text, "CITATION.cff names no placeholder address")
metainfo = open(os.path.join(SOURCE, "packaging", "torvelin.metainfo.xml.in"), encoding="utf-8").read()
check(isinstance(cff.get("date-released"), datetime.date)
      and 'date="%s"' % cff.get("date-released") in metainfo, "the release date is the metainfo's: %r" % cff.get("date-released"))
refs = cff.get("references") or []
record_refs = [r for r in refs if r.get("type") == "dataset"]
check(len(record_refs) == 1 and "Zelvantor" in record_refs[0].get("title", "") and record_refs[0].get("authors"),
      "a references entry for the station's record as a dataset: %r" % refs)
for r in refs:
    check(set(r) >= {"type", "title", "authors"}, "a reference has type, title and authors: %r" % r)

# ---- the examples of the README and of docs/tools.md, as written, on the sample ------------
run(["csv", "--dammed", "spread", "-o", "torvelin.csv", sample], 0)
run(["summary", "--format", "csv", "-o", "balance.csv", sample], 0)
if HAVE_NC:
    run(["netcdf", "-o", "torvelin.nc", sample], 0)
examples = [("README.md", "pandas"), (os.path.join("docs", "tools.md"), "pandas")]
if HAVE_NC:
    examples.append((os.path.join("docs", "tools.md"), "xarray"))
for doc, name in examples:
    text = open(os.path.join(SOURCE, doc), encoding="utf-8").read()
    m = re.search(r"<!-- %s example -->\n```python\n(.*?)```" % name, text, re.S)
    check(m is not None, "%s has the %s example" % (doc, name))
    if not m:
        continue
    code = m.group(1)
    lines = [ln for ln in code.splitlines() if ln.strip()]
    check(len(lines) <= 12, "the %s example of %s is short (%d lines)" % (name, doc, len(lines)))
    p = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    check(p.returncode == 0 and p.stdout, "the %s example of %s runs: %s" % (name, doc, p.stderr[-2000:]))
    print(p.stdout)

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
