#!/usr/bin/env bash
# Makes the README's screenshots of every screen on the bundled sample:
# the English screens at 29 November 1944 (three years and two quarters in),
# with the command bar's +3mth cell highlighted.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
snap=${1:-build}/torvelin-snap
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot() {  # NAME KEYS: the last frame of the run
  "$snap" --data data --out "$work/$1" --keys "$2" >"$work/$1.log"
  last=$(grep '^frame-' "$work/$1.log" | tail -n1 | cut -f1)
  cp "$work/$1/$last" "$out/$1.png"
}
to1944="right*4 enter*3 left enter*2"
shot language ""
shot menu "right enter"
shot listing "right enter enter $to1944"
shot operation "right enter down enter $to1944"
shot balance "right enter down*2 enter $to1944"
shot piezometers "right enter down*3 enter $to1944"
shot wells "right enter down*4 enter $to1944"
ls -l $out
# The browser's (needs make web and chromium): tools/screenshot-browser.py
