#!/bin/sh
# Runs tests/python_exports.py with Debian's python3, which has pandas and
# xarray as packages (another python3 first on PATH may not).
# usage: python_exports.sh TORVELIN_DATA SOURCE_DIR
py=/usr/bin/python3
[ -x "$py" ] || { echo "skipped: no $py"; exit 77; }
exec "$py" "$2/tests/python_exports.py" "$1" "$2"
