#!/usr/bin/env bash
# torvelin-snap.exe under wine writes the same frames, byte for byte, and the
# same log as the Linux torvelin-snap, for key scripts through every screen
# and every cell of the command bar, on small observation files; and says the
# same when it cannot read the file.
set -uo pipefail
linux_snap=$1 windows_snap=$2 prefix=$3
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/wine_try.sh"
[ -f "$windows_snap" ] || { echo "SKIP: $windows_snap is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
unset DISPLAY
# The session of this prefix ends before and after the test (the window
# test's session needs its display).
timeout 60 wineserver -w
work=$(mktemp -d)
trap 'rm -rf "$work"; timeout 60 wineserver -w' EXIT

# The observation files, one folder each.
python3 - "$work" <<'PY'
import datetime, os, sys
work = sys.argv[1]
CODES = ["MA", "DI", "WO", "DO", "VR", "ZA", "ZO"]
NUMBERS = [17, 22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72, 77, 82, 87, 92]
def record(i, fields, flags=()):
    d = datetime.date(1941, 6, 1) + datetime.timedelta(i)
    r = list(("ZELV " + d.strftime("%Y%m%d") + " " + CODES[d.weekday()]).ljust(96))
    for k, pos in enumerate(NUMBERS):
        f = fields[k % len(fields)]
        r[pos - 1:pos - 1 + len(f)] = f
    for pos in flags:
        r[pos - 1] = "9"
    return "".join(r[:96])
def write(name, records, tail=""):
    os.makedirs(os.path.join(work, name))
    with open(os.path.join(work, name, "TORVELIN.VSs"), "w", newline="") as f:
        f.write("".join(records) + tail)
# Whole numbers, some flags set.
write("plain", [record(i, [str((i * 7 + 13 * k) % 300).rjust(4) for k in range(16)],
                       (66, 81, 86) if i % 5 == 0 else ()) for i in range(40)])
# Exponents, points, signs and blank fields.
values = [" 1e2", "1E+1", "-.5E1", "  .5", "    ", " -12", "1e-2", "  5.", "    ", "2e1 "]
write("exponents", [record(i, values[i % 3:] + values[:i % 3]) for i in range(30)])
# Fewer days than a page, and half a record after them.
short = [record(i, [str(i * 11 % 90).rjust(4)]) for i in range(13)]
write("short", short, record(13, ["  42"])[:50])
PY

# From cell 6 of a screen: cells 1 to 5 and 7 to 11 confirmed in turn, then 6 (STOP).
every_cell="left*5 enter $(printf 'right enter %.0s' 1 2 3 4)right right enter $(printf 'right enter %.0s' 1 2 3 4)left*5 enter"
# From the start: every screen of the menu (entries 1 to 5) through every cell, then the stop entry.
all_screens="enter $(for e in 1 2 3 4 5; do printf 'enter %s down ' "$every_cell"; done)enter"

# name | folder | scale | keys | a line the log must hold
cases=(
  "plain, every screen and cell|plain|1|$all_screens|end: exit 0"
  "exponents and blanks, every screen and cell|exponents|1|$all_screens|end: exit 0"
  "short file with half a record, every screen and cell|short|1|$all_screens|end: exit 0"
  "a chart past the end of the data beeps|plain|1|enter down enter right*5 enter enter|beeps=1"
  "English, at scale 2|plain|2|right enter enter down enter|keys ran out"
  "German, at scale 3|short|3|left enter down down enter right right enter|keys ran out"
)

failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name folder scale keys expect <<<"$c"
  n=$((n + 1))
  lin=$work/out-$n-linux win=$work/out-$n-windows
  "$linux_snap" --data "$work/$folder" --out "$lin" --scale "$scale" --keys "$keys" >"$lin.log" 2>"$lin.err"
  lstatus=$?
  wine_try 300 "$windows_snap" --data "Z:$work/$folder" --out "Z:$win" --scale "$scale" --keys "$keys" \
    >"$win.log" 2>"$win.err"
  wstatus=$?
  tr -d '\r' <"$win.log" >"$win.log.unix"
  tr -d '\r' <"$win.err" >"$win.err.unix"
  if [ $lstatus -ne $wstatus ] || ! cmp -s "$lin.log" "$win.log.unix" || ! cmp -s "$lin.err" "$win.err.unix"; then
    echo "FAIL ($name): the runs differ: Linux status $lstatus, Windows status $wstatus"
    diff "$lin.log" "$win.log.unix" | head -5
    diff "$lin.err" "$win.err.unix" | head -5
    failed=1
    continue
  fi
  cat "$lin.log" "$lin.err" | grep -q "$expect" ||
    { echo "FAIL ($name): no '$expect' in the log"; head -3 "$lin.log" "$lin.err"; failed=1; }
  frames=$(ls "$lin" | wc -l)
  [ "$frames" -gt 0 ] && [ "$(ls "$win" | wc -l)" -eq "$frames" ] ||
    { echo "FAIL ($name): $frames frames on Linux, $(ls "$win" | wc -l) on Windows"; failed=1; continue; }
  for f in "$lin"/*.png; do
    b=$(basename "$f")
    if ! cmp -s "$f" "$win/$b"; then
      mkdir -p test-frames
      cp "$f" "test-frames/wine-snap-$n-$b.linux.png"
      cp "$win/$b" "test-frames/wine-snap-$n-$b.windows.png"
      diff=$(compare -metric AE "$f" "$win/$b" null: 2>&1)
      echo "FAIL ($name): $b differs ($diff pixels); saved as test-frames/wine-snap-$n-$b.{linux,windows}.png"
      failed=1
      break
    fi
  done
  echo "ok: $name ($frames frames)"
done
# A file of another name is opened as it is, with no link and no folder
# (Windows lets no ordinary user make a link): the same frames as on Linux,
# by keys and by date, and nothing left in the temporary folder.
cp "$work/plain/TORVELIN.VSs" "$work/other.VSs"
tempdir=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
[ -d "$tempdir" ] || tempdir="$prefix/drive_c"
before=$(find "$tempdir" -maxdepth 1 -name 'torvelin-snap-*' | wc -l)
for args in "--keys|enter enter right enter" "--screen|operation|--date|1941-06-17"; do
  IFS='|' read -r -a extra <<<"$args"
  rm -rf "$work/file-linux" "$work/file-windows"
  "$linux_snap" --data "$work/other.VSs" --out "$work/file-linux" "${extra[@]}" >"$work/file-linux.log" 2>&1
  lstatus=$?
  wine_try 300 "$windows_snap" --data "Z:$work/other.VSs" --out "Z:$work/file-windows" "${extra[@]}" >"$work/file-windows.log" 2>&1
  wstatus=$?
  if [ $lstatus -ne 0 ] || [ $wstatus -ne 0 ] || ! diff -q <(ls "$work/file-linux") <(ls "$work/file-windows") >/dev/null; then
    echo "FAIL (--data FILE ${extra[0]}): Linux status $lstatus, Windows status $wstatus: $(tr -d '\r' <"$work/file-windows.log" | head -2)"
    failed=1
    continue
  fi
  for f in "$work/file-linux"/*.png; do
    cmp -s "$f" "$work/file-windows/$(basename "$f")" || { echo "FAIL (--data FILE ${extra[0]}): $(basename "$f") differs"; failed=1; }
  done
  echo "ok: --data FILE ${extra[0]} ($(ls "$work/file-linux" | wc -l) frames)"
done
after=$(find "$tempdir" -maxdepth 1 -name 'torvelin-snap-*' | wc -l)
[ "$after" -eq "$before" ] || { echo "FAIL: torvelin-snap-* folders left in $tempdir: $before before, $after after"; failed=1; }
# The file layer's refusals read the same: no file, a folder by its name, and
# a named pipe (opened without waiting for a writer, holding nothing).
mkdir -p "$work/missing" "$work/folder/TORVELIN.VSs" "$work/pipe"
mkfifo "$work/pipe/TORVELIN.VSs"
for folder in missing folder pipe; do
  timeout 60 "$linux_snap" --data "$work/$folder" --out "$work/out-$folder-linux" --keys enter \
    >/dev/null 2>"$work/$folder.linux.err"
  lstatus=$?
  wine_try 60 "$windows_snap" --data "Z:$work/$folder" --out "Z:$work/out-$folder-windows" --keys enter \
    >/dev/null 2>"$work/$folder.windows.err"
  wstatus=$?
  # The folder in the message is told the system's way: /tmp/x on Linux, Z:\tmp\x under wine.
  ldir=$work/$folder
  wdir="Z:${ldir//\//\\}"
  lmsg=$(cat "$work/$folder.linux.err")
  lmsg=${lmsg//"$ldir"/DIR}
  wmsg=$(tr -d '\r' <"$work/$folder.windows.err")
  wmsg=${wmsg//"$wdir"/DIR}
  if [ $lstatus -ne 1 ] || [ $wstatus -ne 1 ] || [ "$lmsg" != "$wmsg" ]; then
    echo "FAIL ($folder): Linux status $lstatus '$lmsg', Windows status $wstatus '$wmsg'"
    failed=1
  else
    echo "ok: $folder: $lmsg"
  fi
done
exit $failed
