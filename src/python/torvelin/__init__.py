"""The daily record of the Zelvantor lysimeter station in pandas and xarray.

Reads an observation file (96-byte records, one a day) with the code of
torvelin-data itself: ``read`` gives the rows of ``torvelin-data csv`` as a
typed DataFrame, ``open_dataset`` the Dataset of ``torvelin-data netcdf``,
``check`` the findings of ``torvelin-data check`` and ``balance`` the rows of
``torvelin-data summary``. A file that cannot be read raises RecordError with
the words torvelin-data uses; the faults of a file that can be read (empty
cells in the frame) are told as a RecordWarning, as the command tells them on
standard error.
"""

import io
import json
import os
import warnings

# pandas, netCDF4 and xarray are imported by the functions that need them:
# the module imports without them.
from . import _torvelin

__all__ = ["read", "open_dataset", "check", "balance", "RecordError", "RecordWarning"]

RecordError = _torvelin.RecordError
RecordError.__doc__ = "An observation file that cannot be read, in torvelin-data's words."


class RecordWarning(UserWarning):
    """Faults of an observation file that was read: what torvelin-data says on standard error."""


def _path(path):
    path = os.fsdecode(os.fspath(path))
    if "\0" in path:
        raise ValueError("embedded null byte")  # as open() says it
    return path


def _site(site):
    return "" if site is None else _path(site)


def _tell(report):
    text = report.decode("utf-8").strip()
    if text:
        warnings.warn(text, RecordWarning, stacklevel=3)


# The sidecar's column types, as pandas dtypes; an integer or a boolean of the
# record's bytes is empty where the byte is a fault, so it may hold <NA>.
_DTYPES = {"integer": "Int64", "boolean": "boolean", "decimal": "float64", "text": "object"}


def _frame(text, columns):
    """A CSV of torvelin-data read by the types its sidecar gives each column."""
    import pandas as pd

    types = {c["name"]: c["type"] for c in columns}
    dtype = {name: _DTYPES[t] for name, t in types.items() if t in ("integer", "boolean", "text")}
    frame = pd.read_csv(
        io.StringIO(text),
        dtype=dtype,
        keep_default_na=False,
        na_values={name: [""] for name, t in types.items() if t != "text"},
        true_values=["true"],
        false_values=["false"],
        float_precision="round_trip",  # each decimal to its nearest double, as float() reads it
    )
    for name, t in types.items():
        if t == "date":
            frame[name] = pd.to_datetime(frame[name], format="%Y-%m-%d")
        elif t == "decimal":
            frame[name] = frame[name].astype("float64")
        elif t == "integer" and "positions" not in next(c for c in columns if c["name"] == name):
            # Made by the tool, never empty (the record number).
            frame[name] = frame[name].astype("int64")
    return frame


def read(path, dammed="keep", level_unit="cm", site=None):
    """The days of an observation file as ``torvelin-data csv`` writes them, typed.

    One row a record, the CSV's columns by the CSV's names: ``date`` as
    datetime64 (NaT where the recorded date is not a day or not in its place),
    values as floats in the units of their names (NaN for a gap), flags as
    nullable integers, the decoded flags as nullable booleans, text as str.
    ``dammed="spread"`` adds each tank's drain with its dammed runs spread
    (as ``--dammed spread``); ``level_unit="m"`` gives the levels outside the
    tanks and of the dune wells in m NAP. ``attrs`` holds ``units`` (column
    to unit), ``columns`` (each column's description), ``source`` and
    ``faults`` as the CSV's sidecar has them, and the rest of the sidecar.
    """
    if dammed not in ("keep", "spread"):
        raise ValueError('dammed must be "keep" or "spread", not %r' % (dammed,))
    text, sidecar, report = _torvelin.csv(_path(path), dammed == "spread", level_unit, _site(site))
    meta = json.loads(sidecar.decode("utf-8"))
    meta.pop("csv", None)
    frame = _frame(text.decode("utf-8"), meta["columns"])
    frame.attrs.update(meta)
    frame.attrs["units"] = {c["name"]: c["unit"] for c in meta["columns"] if "unit" in c}
    _tell(report)
    return frame


def open_dataset(path, level_unit="cm", site=None, attrs=None, station_lat=None, station_lon=None):
    """The Dataset of the file ``torvelin-data netcdf`` writes, made in memory.

    ``attrs`` (a mapping) are global attributes as ``--attr NAME=VALUE``;
    ``station_lat`` and ``station_lon`` as ``--station-lat`` and
    ``--station-lon``; ``site`` a site description file as ``--site``.
    """
    import netCDF4
    import xarray as xr

    pairs = [(str(k), str(v)) for k, v in (attrs or {}).items()]
    image, report = _torvelin.netcdf(_path(path), level_unit, _site(site), pairs, station_lat, station_lon)
    _tell(report)
    store = xr.backends.NetCDF4DataStore(netCDF4.Dataset("torvelin.nc", mode="r", memory=bytes(image)))
    with xr.open_dataset(store) as dataset:
        return dataset.load()


def check(path, max_per_kind=None):
    """The findings of ``torvelin-data check``, one row each, as its ``--format csv`` has them.

    ``attrs`` holds ``counts`` (the text of the counts) and ``status`` (0 no
    faults, 1 faults). A file whose layout is wrong (saved with line ends,
    shifted) has one finding of kind ``layout``.
    """
    import pandas as pd

    limit = 2**62 if max_per_kind is None else int(max_per_kind)
    text, counts, status = _torvelin.check(_path(path), limit)
    frame = pd.read_csv(
        io.StringIO(text.decode("utf-8")),
        dtype={"kind": "object", "date": "object", "field": "object", "raw": "object", "unit": "object",
               "message": "object", "consequence": "object", "fix": "object"},
        keep_default_na=False,
        na_values={name: [""] for name in ("record", "offset", "from", "to", "value")},
        float_precision="round_trip",
    )
    for name in ("record", "offset", "from", "to"):
        frame[name] = frame[name].astype("Int64")
    frame["value"] = frame["value"].astype("float64")
    frame.attrs["counts"] = counts.decode("utf-8")
    frame.attrs["status"] = status
    return frame


def balance(path, year="calendar", by="year"):
    """The water balance per period and tank as ``torvelin-data summary --format csv`` has it.

    ``year`` is "calendar", "hydrological" (from 1 April) or the first month
    of the year (1 to 12), as ``--year`` and ``--year-start``; ``by`` is
    "year" or "month".
    """
    if year == "calendar":
        start = 1
    elif year == "hydrological":
        start = 4
    elif isinstance(year, int) and not isinstance(year, bool):
        start = year
    else:
        raise ValueError('year must be "calendar", "hydrological" or a month 1 to 12, not %r' % (year,))
    if by not in ("year", "month"):
        raise ValueError('by must be "year" or "month", not %r' % (by,))
    import pandas as pd

    text, report = _torvelin.balance(_path(path), start, by == "month")
    _tell(report)
    frame = pd.read_csv(io.StringIO(text.decode("utf-8")), dtype={"year": "object"}, true_values=["true"],
                        false_values=["false"], float_precision="round_trip")
    for name in ("from", "to"):
        frame[name] = pd.to_datetime(frame[name], format="%Y-%m-%d")
    return frame
