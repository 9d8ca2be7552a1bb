#!/usr/bin/env bash
# Makes the wine prefix the Windows tests share (wine's first start, some
# seconds); later runs find it made.
set -uo pipefail
prefix=$1
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
mkdir -p "$prefix"
# No display: wine's first start shows no dialog; and it need not look for
# its .NET and HTML engines, which the programs do not use.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  timeout 300 wine wineboot -i >/dev/null 2>&1
status=$?
[ $status -eq 0 ] || { echo "FAIL: wineboot ended with status $status"; exit 1; }
env WINEPREFIX="$prefix" timeout 60 wineserver -w
echo "wine prefix ready in $prefix"
