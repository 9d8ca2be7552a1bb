#!/bin/sh
# Runs the Python module's tests (tests/python) with Debian's python3, which
# has pytest, pandas and xarray as packages (another python3 first on PATH
# may not), against the module in the build's python folder.
# usage: python_module.sh PYTHON_DIR TORVELIN_DATA SOURCE_DIR
py=/usr/bin/python3
[ -x "$py" ] || { echo "skipped: no $py"; exit 77; }
"$py" -c 'import pytest, pandas, xarray, netCDF4' 2>/dev/null ||
  { echo "skipped: $py lacks pytest, pandas, xarray or netCDF4 (Debian: python3-pytest python3-pandas python3-xarray python3-netcdf4)"; exit 77; }
PYTHONPATH="$1" TORVELIN_DATA="$2" TORVELIN_SOURCE="$3" PYTHONDONTWRITEBYTECODE=1 \
  exec "$py" -m pytest -q -p no:cacheprovider "$3/tests/python"
