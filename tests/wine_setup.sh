#!/usr/bin/env bash
# Makes the wine prefix the Windows tests share (wine's first start, some
# seconds); later runs find it made.
set -uo pipefail
prefix=$1
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
mkdir -p "$prefix"
# No display: wine's first start shows no dialog; and it need not look for
# its .NET and HTML engines, which the programs do not use; nor make menu
# entries and file types of the prefix in the desktop of the user running it.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
  timeout 300 wine wineboot -i >/dev/null 2>&1
status=$?
[ $status -eq 0 ] || { echo "FAIL: wineboot ended with status $status"; exit 1; }
# Nor later, when the installer makes its Start-menu entry and file type.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all timeout 60 \
  wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d "" /f >/dev/null 2>&1 ||
  { echo "FAIL: the prefix's menu builder could not be turned off"; exit 1; }
env WINEPREFIX="$prefix" timeout 60 wineserver -w
echo "wine prefix ready in $prefix"
