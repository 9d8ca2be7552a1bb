#!/usr/bin/env bash
# torvelin.exe under wine as a Windows user has it: the title names the file
# open, and the file opened next; "Open…" of the system menu starts the
# viewer afresh on another file (its frames those of torvelin-snap on that
# file); "About torvelin" gives the version, the licence and the README;
# "Save picture…" proposes the user's Pictures folder; "Go to date…" names
# the user's short date format in its label, takes it and ISO dates, and
# selects a text it refuses for typing over; "Copy days as text" gives the
# days with the user's decimal, between tabs, the markers as 1 and 0. Once
# with wine's en-US settings, once with Dutch ones (decimal comma, list
# separator ';', short date d-M-yyyy) set in the prefix's registry for the
# run and put back after it.
#   tests/wine_desk_test.sh TORVELIN.EXE TORVELIN-SNAP WINEPREFIX TORVELIN-DATA SAMPLE VERSION
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
viewer=$1 snap=$2 prefix=$3 data_tool=$4 sample=$5 version=$6
need wine Xvfb xdotool xclip import compare python3
[ -f "$viewer" ] || { echo "SKIP: $viewer is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
timeout 60 wineserver -w
work=$(mktemp -d)
viewer_pid=""
xvfb_pid=""
international='HKCU\Control Panel\International'
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
# A registry value as "TYPE DATA", or "none".
reg_get() {
  local v
  v=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)\$/\1 \2/p")
  echo "${v:-none}"
}
reg_set() {
  if [ "$3" = none ]; then
    wine reg delete "$1" /v "$2" /f >/dev/null 2>&1
  else
    wine reg add "$1" /v "$2" /t "${3%% *}" /d "${3#* }" /f >/dev/null 2>&1
  fi
}
saved=()
for v in sDecimal sList sShortDate; do saved+=("$international|$v|$(reg_get "$international" $v)"); done
saved+=("$folders|My Pictures|$(reg_get "$folders" "My Pictures")")
cleanup() {
  [ -n "$viewer_pid" ] && kill $viewer_pid 2>/dev/null && wait $viewer_pid 2>/dev/null
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  timeout 60 wineserver -w
  local s key rest
  for s in "${saved[@]}"; do
    key=${s%%|*} rest=${s#*|}
    reg_set "$key" "${rest%%|*}" "${rest#*|}"
  done
  timeout 60 wineserver -w
  rm -rf "$work"
}
trap cleanup EXIT
# A failure with the screen as it was, in test-frames/wine-desk-failed.png.
fail() {
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ]; then
    mkdir -p test-frames && import -window root "test-frames/wine-desk-failed.png" 2>/dev/null &&
      echo "the screen: test-frames/wine-desk-failed.png"
  fi
  exit 1
}
winpath() { echo "Z:$1" | tr / '\\'; }

# The user's Pictures folder, for this test a folder of its own.
mkdir -p "$work/pictures" "$work/records" "$work/small"
reg_set "$folders" "My Pictures" "REG_EXPAND_SZ $(winpath "$work/pictures")"
# The sample, under a name with a space, and a small file of 40 days.
cp "$sample" "$work/records/station 1950.VSs"
write_days "$work/small/lysimeter 1941.dat" 7
big=$work/records/station\ 1950.VSs small=$work/small/lysimeter\ 1941.dat

start_xvfb
scale=2
cw=$((640 * scale)) ch=$((480 * scale))
wid="" left=0 top=0
# Waits for the viewer's window, titled TITLE; sets wid and the client area.
window() {
  local i
  wid=""
  for i in $(seq 600); do
    wid=$(xdotool search --name "Zelvantor data presentation" 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { cat "$work/viewer.err"; fail "the window did not appear"; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  left=$(((WIDTH - cw) / 2))
  top=$((HEIGHT - ch - left))
}
titled() {
  local now i
  for i in $(seq 100); do
    now=$(xdotool getwindowname "$wid" 2>/dev/null)
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title is '$now', not '$1'"
}
shows() {
  import -window "$wid" -crop "${cw}x${ch}+${left}+${top}" +repage "$work/shot-$2.png" 2>/dev/null
  diff=$(compare -metric AE "$work/shot-$2.png" "$1" null: 2>&1)
  [ "$diff" = "0" ]
}
match() {
  local i
  for i in $(seq 100); do
    shows "$1" "$2" && return 0
    sleep 0.1
  done
  mkdir -p test-frames
  cp "$work/shot-$2.png" "test-frames/wine-desk-$2.png"
  fail "the window differs from $(basename "$1") in $diff pixels after '$2'; screenshot saved as test-frames/wine-desk-$2.png"
}
# The first window named REGEX but not EXCEPT, within 30 seconds.
window_named() {
  local w i
  for i in $(seq 300); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
}
focus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null; }
# Alt+Space opens the system menu; KEYS choose its entry.
system_menu() {
  focus "$wid" || true
  xdotool key alt+space
  sleep 1
  xdotool key --delay 200 "$@"
}
# Answers the message box titled TITLE with its OK button (space: a box over
# the Go to date dialog, under wine without a window manager, leaves Return
# to the dialog), until it has gone.
answer() {
  local box i
  box=$(window_named "^$1\$")
  [ -n "$box" ] || fail "no message box '$1'"
  for i in $(seq 20); do
    focus "$box"
    xdotool key space
    sleep 0.3
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
  done
  fail "the message box '$1' did not go"
}
# The system menu's entry KEY, then TEXT typed in the dialog titled TITLE over
# what it proposes, and Return.
in_dialog() {
  system_menu "$1"
  local dialog
  dialog=$(window_named "^$2\$")
  [ -n "$dialog" ] || fail "no dialog '$2'"
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key Return
}
# "Go to date…" with TEXT, then Go; "Open…" with the file FILE.
go_to() { in_dialog g "Go to date" "$1"; }
open_file() { in_dialog o "Open an observation file" "$(winpath "$1")"; }
end_viewer() {
  system_menu e
  local i status
  for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
  wait $viewer_pid
  status=$?
  viewer_pid=""
  [ $status -eq 0 ] || fail "End torvelin gave status $status"
}
# The days as Copy puts them on the clipboard: torvelin-data csv's rows of
# records FIRST..LAST, tab-separated, numbers with DECIMAL, the markers 1/0.
want_days() {
  "$data_tool" csv --no-meta "$small" 2>/dev/null | python3 -c '
import csv, re, sys
first, last, decimal = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
for n, row in enumerate(csv.reader(sys.stdin)):
    if n and not first <= int(row[0]) <= last:
        continue
    cells = [{"true": "1", "false": "0"}.get(c, c) for c in row]
    cells = [c.replace(".", decimal) if re.fullmatch(r"-?[0-9]+\.[0-9]+", c) else c for c in cells]
    print("\t".join(cells))' "$@"
}
copied_days() {
  system_menu d
  sleep 1
  xclip -selection clipboard -o | tr -d '\r' >"$work/days.tsv"
  want_days "$@" >"$work/want.tsv"
  cmp -s "$work/days.tsv" "$work/want.tsv" ||
    fail "Copy days as text gave (first lines): $(head -3 "$work/days.tsv") -- wanted: $(head -3 "$work/want.tsv")"
}

# The frames torvelin-snap shows for the same files and days.
"$snap" --data "$small" --out "$work/s-listing" --scale $scale --screen listing --date 1941-06-01 --language en >/dev/null &&
  "$snap" --data "$small" --out "$work/s-listing" --scale $scale --screen listing --date 1941-06-17 --language en >/dev/null &&
  "$snap" --data "$small" --out "$work/s-picture" --screen listing --date 1941-06-17 --language en >/dev/null &&
  "$snap" --data "$small" --out "$work/s-small" --scale $scale --keys "enter enter" >/dev/null &&
  "$snap" --data "$big" --out "$work/s-big" --scale $scale --keys "enter" >/dev/null &&
  "$snap" --data "$big" --out "$work/s-wells" --scale $scale --screen wells --date 1950-03-01 --language en >/dev/null &&
  "$snap" --data "$big" --out "$work/s-wells" --scale $scale --screen wells --date 1950-04-01 --language en >/dev/null &&
  "$snap" --data "$big" --out "$work/s-wells" --scale $scale --screen wells --date 1941-06-17 --language en >/dev/null ||
  fail "torvelin-snap"

# ---- wine's en-US settings --------------------------------------------------
(cd / && WINEDEBUG=-all,trace+win exec wine "$viewer" "$(winpath "$small")" --screen listing --date 1941-06-01 \
  --language en) >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
window
titled "lysimeter 1941.dat — Zelvantor data presentation"
match "$work/s-listing/listing-1941-06-01.png" listing
# The listing's first 24 days, with decimal points.
copied_days 0 23 .
# The label names the format; a day that is not one (31 June) is refused and
# stays selected, so that the day typed next replaces it.
go_to "6/31/1941"
grep -qaF 'set_window_text L"&Day (YYYY-MM-DD or M/D/YYYY):"' "$work/viewer.err" ||
  fail "the Go to date dialog's label is not '&Day (YYYY-MM-DD or M/D/YYYY):'"
answer torvelin
grep -qaF "set_window_text L\"'6/31/1941' is not a day: type it as YYYY-MM-DD or M/D/YYYY.\"" "$work/viewer.err" ||
  fail "6/31/1941 was not refused as no day"
dialog=$(window_named "^Go to date\$")
[ -n "$dialog" ] || fail "the Go to date dialog did not stay after a refused day"
focus "$dialog"
xdotool type "6/17/1941"
xdotool key Return
match "$work/s-listing/listing-1941-06-17.png" go-to-us-date
# Save picture proposes the Pictures folder: Return saves there.
system_menu v
save=$(window_named "^Save picture\$")
[ -n "$save" ] || fail "no dialog for Save picture"
focus "$save"
xdotool key Return
for i in $(seq 100); do [ -s "$work/pictures/listing-1941-06-17.png" ] && break; sleep 0.1; done
cmp -s "$work/pictures/listing-1941-06-17.png" "$work/s-picture/listing-1941-06-17.png" ||
  fail "Save picture did not write torvelin-snap's listing-1941-06-17.png in Pictures: $(ls "$work/pictures")"
[ "$(ls "$work/small")" = "lysimeter 1941.dat" ] || fail "Save picture wrote into the record's folder: $(ls "$work/small")"
# About: the version, the licence and the README, in a box of its own. (Its
# A is wine's own About Wine's too: the entry before the last, from the top
# upwards.)
system_menu Up Up Return
about=$(window_named "^About torvelin\$")
[ -n "$about" ] || fail "no About torvelin box"
said=$(grep -a 'set_window_text L"torvelin ' "$work/viewer.err" | tail -n1)
for words in "torvelin $version\\n" "MIT licence" "\\LICENSE.txt" "\\README.txt"; do
  [[ "$said" == *"$words"* ]] || fail "About torvelin does not say '$words': $said"
done
answer "About torvelin"
# Open…: the sample; the viewer starts afresh on it, named in the title.
open_file "$big"
titled "station 1950.VSs — Zelvantor data presentation"
match "$work/s-big/frame-000.png" open-start
focus "$wid"
xdotool key Return
match "$work/s-big/frame-001.png" open-menu
end_viewer

# ---- Dutch settings ------------------------------------------------------------
reg_set "$international" sDecimal "REG_SZ ,"
reg_set "$international" sList "REG_SZ ;"
reg_set "$international" sShortDate "REG_SZ d-M-yyyy"
timeout 60 wineserver -w
(cd / && WINEDEBUG=-all,trace+win exec wine "$viewer" "$(winpath "$big")" --screen wells --date 1941-06-17 \
  --language en) >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
window
titled "station 1950.VSs — Zelvantor data presentation"
match "$work/s-wells/wells-1941-06-17.png" nl-start
go_to "1-3-1950"
match "$work/s-wells/wells-1950-03-01.png" go-to-dutch-date
grep -qaF 'set_window_text L"&Day (YYYY-MM-DD or D-M-YYYY):"' "$work/viewer.err" ||
  fail "the Go to date dialog's label is not '&Day (YYYY-MM-DD or D-M-YYYY):'"
go_to "1950-04-01"
match "$work/s-wells/wells-1950-04-01.png" go-to-iso-date
# Open… the small file, its listing: the days with decimal commas, between
# tabs (what a paste splits on) whatever the list separator.
open_file "$small"
titled "lysimeter 1941.dat — Zelvantor data presentation"
match "$work/s-small/frame-000.png" nl-open
focus "$wid"
xdotool key Return; match "$work/s-small/frame-001.png" nl-menu
xdotool key Return; match "$work/s-small/frame-002.png" nl-listing
copied_days 0 23 ,
end_viewer
echo "the title names the file; Open… starts afresh on another; About names version, licence and README; Save picture proposes Pictures; Go to date takes ISO and the user's short date (en-US, Dutch) and selects a refused text; Copy days with the user's decimal and 1/0"
