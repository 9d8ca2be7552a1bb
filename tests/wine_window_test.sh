#!/usr/bin/env bash
# torvelin.exe under wine on Xvfb: the title names the file; keys sent with
# xdotool, the window's client area compared pixel for pixel with
# torvelin-snap's frames for the same keys;
# the close button and Alt+F4 are keys; the stop entry ends with status 0;
# "Save picture…" never writes over the observation file, by any name; a
# line-ended file is named in a message box before the first screen; a
# missing file gives its message on stderr and status 1, or, with no stderr
# at all, in a message box.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
viewer=$1 snap=$2 prefix=$3 data_tool=$4
need wine Xvfb xdotool xclip import compare python3
[ -f "$viewer" ] || { echo "SKIP: $viewer is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
# A wine session started without this display (by the other wine test) would
# be joined: wait until it has ended.
timeout 60 wineserver -w
work=$(mktemp -d)
viewer_pid=""
xvfb_pid=""
# The user's Pictures folder, where Save picture starts: the record's folder
# for this test (below), as it was after it.
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
pictures_before=$(wine reg query "$folders" /v "My Pictures" 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *My Pictures *REG_EXPAND_SZ *//p')
cleanup() {
  [ -n "$viewer_pid" ] && kill $viewer_pid 2>/dev/null && wait $viewer_pid 2>/dev/null
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  rm -rf "$work"
  timeout 60 wineserver -w
  if [ -n "$pictures_before" ]; then
    wine reg add "$folders" /v "My Pictures" /t REG_EXPAND_SZ /d "$pictures_before" /f >/dev/null 2>&1
  else
    wine reg delete "$folders" /v "My Pictures" /f >/dev/null 2>&1
  fi
  timeout 60 wineserver -w
}
trap cleanup EXIT

# A small observation file: 40 dated days.
write_days "$work/TORVELIN.VSs" 7

start_xvfb

(cd "$work" && exec wine "$viewer") >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: the window did not appear"; cat "$work/viewer.err"; exit 1; }
# The title names the file, then the program.
caption=$(xdotool getwindowname "$wid")
[ "$caption" = "TORVELIN.VSs — Zelvantor data presentation" ] || { echo "FAIL: caption '$caption'"; exit 1; }

# The work area of 1600 x 1200 takes the surface twice over, frame included.
scale=2
cw=$((640 * scale)) ch=$((480 * scale))
# The client area within the X window: all of it when a window manager (or
# none) draws the frame, else inside wine's own frame, whose borders are
# equal at the left, the right and the bottom.
eval "$(xdotool getwindowgeometry --shell "$wid")"
left=$(((WIDTH - cw) / 2))
top=$((HEIGHT - ch - left))
[ $left -ge 0 ] && [ $top -ge 0 ] || { echo "FAIL: the window is ${WIDTH}x$HEIGHT, smaller than ${cw}x$ch"; exit 1; }

# Shows the client area until it equals frame N of the headless run, or gives up.
shows() {
  import -window "$wid" -crop "${cw}x${ch}+${left}+${top}" +repage "$work/shot-$2.png" 2>/dev/null
  diff=$(compare -metric AE "$work/shot-$2.png" "$1" null: 2>&1)
  [ "$diff" = "0" ]
}
match() {
  local frame=$1 tag=$2
  for i in $(seq 100); do
    shows "$frame" "$tag" && return 0
    sleep 0.1
  done
  mkdir -p test-frames
  cp "$work/shot-$tag.png" "test-frames/wine-window-$tag.png"
  echo "FAIL: the window differs from $(basename "$frame") in $diff pixels after '$tag';" \
       "screenshot saved as test-frames/wine-window-$tag.png"
  exit 1
}

# Alt+Space opens the window's system menu; KEY chooses its entry.
system_menu() {
  xdotool key alt+space
  sleep 1
  xdotool key "$1"
}

# A character the display's keyboard map lacks (é, €, an emoji): xdotool puts
# it on a spare key code and takes it off again at once, and on a loaded
# machine wine may read the key only after that and see no character. A key
# lost so (the window still shows the frame before it) is typed once more;
# any other difference fails as in match.
char_key() {
  local key=$1 frame=$2 tag=$3 before=$4
  xdotool key "$key"
  for i in $(seq 50); do
    shows "$frame" "$tag" && return 0
    sleep 0.1
  done
  shows "$before" "$tag-before" && xdotool key "$key"
  match "$frame" "$tag"
}

# The close button: what the window manager sends when it is clicked.
close_button() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
win = int(sys.argv[1], 0)
# An XClientMessageEvent: type, serial, send_event, display, window,
# message_type, format, then data.l[0] = WM_DELETE_WINDOW, data.l[1] = time.
ev = (ctypes.c_long * 24)(33, 0, 1, d, win, x.XInternAtom(d, b"WM_PROTOCOLS", 0), 32,
                          x.XInternAtom(d, b"WM_DELETE_WINDOW", 0), 0)
x.XSendEvent(d, win, 0, 0, ev)
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# Language menu, main menu, then the listing: close and Alt+F4 each confirm
# like any key that is not an arrow; back in the menu, more keys, then the
# stop entry.
"$snap" --data "$work" --out "$work/snap" --scale $scale --keys "left left enter down down up up close alt-f4 home ctrl-right 0x82 f1 tab ctrl-left ? ?" \
  >"$work/snap.log" || { echo "FAIL: torvelin-snap"; cat "$work/snap.log"; exit 1; }
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
match "$work/snap/frame-000.png" start
xdotool key Left;  match "$work/snap/frame-001.png" left
xdotool key Left;  match "$work/snap/frame-002.png" left-left
xdotool key Return; match "$work/snap/frame-003.png" enter
# One key at a time: a key that comes while the program draws is dropped, as
# the program drops keys typed ahead, and a loaded machine may draw slowly.
xdotool key Down; match "$work/snap/frame-004.png" down
xdotool key Down; match "$work/snap/frame-005.png" down-down
xdotool key Up; match "$work/snap/frame-006.png" up
xdotool key Up; match "$work/snap/frame-007.png" up-up
close_button "$wid"; match "$work/snap/frame-008.png" close-button
xdotool key alt+F4; match "$work/snap/frame-009.png" alt-f4
kill -0 $viewer_pid 2>/dev/null || { echo "FAIL: the viewer ended on close or Alt+F4"; exit 1; }
# Special keys, Ctrl with an arrow and a character beyond ASCII each confirm
# (a Ctrl+arrow is not an arrow): listing and menu in turn.
xdotool key Home; match "$work/snap/frame-010.png" home
xdotool key ctrl+Right; match "$work/snap/frame-011.png" ctrl-right
char_key eacute "$work/snap/frame-012.png" e-acute "$work/snap/frame-011.png"
xdotool key F1; match "$work/snap/frame-013.png" f1
xdotool key Tab; match "$work/snap/frame-014.png" tab
xdotool key ctrl+Left; match "$work/snap/frame-015.png" ctrl-left
# Characters code page 437 lacks confirm as '?': one beyond 16 bits (it
# comes as two WM_CHARs) and the euro sign.
char_key U1F600 "$work/snap/frame-016.png" emoji "$work/snap/frame-015.png"
char_key U20AC "$work/snap/frame-017.png" euro "$work/snap/frame-016.png"
# Entry 6 ends the program with status 0.
for k in Down Down Down Down Down Return; do xdotool key $k; sleep 0.5; done
for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
viewer_pid=""
[ $status -eq 0 ] || { echo "FAIL: the viewer ended with status $status"; cat "$work/viewer.err"; exit 1; }

# A file of another name in another folder, opened on a day (the words of
# torvelin-snap), then clicks, the wheel, "Go to date…" and "End torvelin"
# of the system menu: each the frame of the keys it stands for.
mkdir -p "$work/records"
cp "$work/TORVELIN.VSs" "$work/records/lysimeter 1941.dat"
winfile="Z:$(echo "$work/records/lysimeter 1941.dat" | tr / '\\')"
# Save picture starts in the user's Pictures folder: here the record's, so
# that the names typed below are the observation file's as a user would
# type them there.
wine reg add "$folders" /v "My Pictures" /t REG_EXPAND_SZ /d "Z:$(echo "$work/records" | tr / '\\')" /f >/dev/null 2>&1 ||
  { echo "FAIL: the Pictures folder could not be set"; exit 1; }
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/bydate" --scale $scale --screen balance \
  --date 1941-06-17 --view 2 --language en >"$work/bydate.log" || { echo "FAIL: torvelin-snap by date"; exit 1; }
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/wells" --scale $scale --screen wells \
  --date 1941-06-01 --language en >/dev/null || { echo "FAIL: torvelin-snap by date"; exit 1; }
(cd / && exec wine "$viewer" "$winfile" --date 1941-06-17 --screen balance --view 2 --language en) \
  >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: the window did not appear for --date"; cat "$work/viewer.err"; exit 1; }
match "$work/bydate/balance-v2-1941-06-17.png" date
# A client point of surface point (x, y).
at() { echo $((left + 2 * $1 + 1)) $((top + 2 * $2 + 1)); }
# The keys of the day, then those of the clicks and the wheel below.
keys=$(sed -n 's/.*\tkeys=//p' "$work/bydate.log")
opened=0
for k in $keys; do n=1; [[ $k == *'*'* ]] && n=${k#*\*}; opened=$((opened + n)); done
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/pointer" --scale $scale \
  --keys "$keys left enter down*2 enter left*2 enter right*4 enter" >/dev/null || exit 1
after() { printf '%s/pointer/frame-%03d.png' "$work" $((opened + $1)); }
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" $(at 319 450) click 1; match "$(after 2)" click-stop
xdotool mousemove --window "$wid" $(at 300 196) click 1; match "$(after 5)" click-wells
xdotool mousemove --window "$wid" $(at 200 450) click 1; match "$(after 8)" click-23-back
xdotool mousemove --window "$wid" $(at 320 200) click 1; sleep 0.5
match "$(after 8)" click-chart
xdotool mousemove --window "$wid" $(at 320 200) click 5; match "$(after 13)" wheel-on
# Alt+Space opens the system menu; G its "Go to date…": a day, Return.
system_menu g
dialog=$(timeout 30 xdotool search --sync --name "^Go to date$" | head -n1)
[ -n "$dialog" ] || { echo "FAIL: no dialog for Go to date"; exit 1; }
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key ctrl+a
xdotool type "1941-06-01"
xdotool key Return
match "$work/wells/wells-1941-06-01.png" go-to-date
# The system menu takes the screen away: "Copy days as text" gives
# torvelin-data csv's rows of the days the chart draws (the whole file here),
# tab-separated, the markers as 1 and 0; "Copy picture" the frame; "Save
# picture…" torvelin-snap's PNG of the day, under its name, in the Pictures
# folder (the record's here).
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/wells1" --screen wells \
  --date 1941-06-01 --language en >/dev/null || { echo "FAIL: torvelin-snap by date"; exit 1; }
system_menu d
sleep 1
xclip -selection clipboard -o | tr -d '\r' >"$work/days.tsv"
"$data_tool" csv --no-meta "$work/records/lysimeter 1941.dat" 2>/dev/null | python3 -c '
import csv, sys
for row in csv.reader(sys.stdin):
    print("\t".join({"true": "1", "false": "0"}.get(c, c) for c in row))' >"$work/want.tsv"
cmp -s "$work/days.tsv" "$work/want.tsv" ||
  { echo "FAIL: Copy days as text gave:"; head -3 "$work/days.tsv"; echo "torvelin-data csv:"; head -3 "$work/want.tsv"; exit 1; }
system_menu p
sleep 1
xclip -selection clipboard -t image/bmp -o >"$work/copied.bmp" 2>/dev/null
compare -metric AE "$work/copied.bmp" "$work/wells1/wells-1941-06-01.png" null: 2>"$work/copied.ae" ||
  { echo "FAIL: Copy picture differs from torvelin-snap's frame in $(cat "$work/copied.ae") pixels"; exit 1; }
system_menu v
save=$(timeout 30 xdotool search --sync --name "^Save picture$" | head -n1)
[ -n "$save" ] || { echo "FAIL: no dialog for Save picture"; exit 1; }
timeout 5 xdotool windowfocus --sync "$save" 2>/dev/null
xdotool key Return
for i in $(seq 100); do [ -s "$work/records/wells-1941-06-01.png" ] && break; sleep 0.1; done
cmp -s "$work/records/wells-1941-06-01.png" "$work/wells1/wells-1941-06-01.png" ||
  { echo "FAIL: Save picture did not write torvelin-snap's wells-1941-06-01.png in the Pictures folder"; ls "$work/records"; exit 1; }
# "End torvelin" ends it at once with status 0.
system_menu e
for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
viewer_pid=""
[ $status -eq 0 ] || { echo "FAIL: End torvelin gave status $status"; cat "$work/viewer.err"; exit 1; }

# "Save picture…" onto the observation file, by any name that leads to it:
# other letters' case, ".\", its short 8.3 name, a symbolic and a hard link,
# each answered Yes to "replace it?". Each is refused with a message that
# says why (read in wine's trace of the texts its windows are given), and
# the folder stays as it was: the same files, none replaced or added.
ln -s "lysimeter 1941.dat" "$work/records/link.dat"
ln "$work/records/lysimeter 1941.dat" "$work/records/hard.dat"
short=$(wine winepath -s "$winfile" 2>/dev/null | tr -d '\r')
short=${short##*\\}
[[ "$short" == *"~"* ]] || { echo "FAIL: wine gave no short name for $winfile: '$short'"; exit 1; }
folder_state() { (cd "$work/records" && stat -c '%n %i %s %Y' -- * && md5sum -- *); }
# The first window named REGEX but EXCEPT, within 30 seconds. (Searched
# again and again: xdotool's own waiting search ends in an X error when a
# window goes while it looks, as the dialog's do.)
window_named() {
  local w i
  for i in $(seq 300); do
    w=$(xdotool search --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
}
folder_before=$(folder_state)
(cd / && WINEDEBUG=-all,trace+win exec wine "$viewer" "$winfile") >"$work/viewer.out" 2>"$work/texts.err" &
viewer_pid=$!
wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: the window did not appear for the same-file case"; exit 1; }
refused=0
for name in "LYSIMETER 1941.DAT" ".\\lysimeter 1941.dat" "$short" link.dat hard.dat; do
  timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  system_menu v
  save=$(window_named "^Save picture$")
  [ -n "$save" ] || { echo "FAIL: no dialog for Save picture ($name)"; exit 1; }
  timeout 5 xdotool windowfocus --sync "$save" 2>/dev/null
  xdotool type "$name"
  xdotool key Return
  # The dialog asks whether to replace the file (a box of the same caption).
  ask=$(window_named "^Save picture$" "$save")
  [ -n "$ask" ] || { echo "FAIL: Save picture as '$name' did not ask to replace the file"; exit 1; }
  timeout 5 xdotool windowfocus --sync "$ask" 2>/dev/null
  xdotool key y
  box=$(window_named "^torvelin$")
  [ -n "$box" ] || { echo "FAIL: Save picture as '$name' said nothing"; exit 1; }
  refused=$((refused + 1))
  said=$(grep -a -c 'set_window_text L"The picture was not saved: .* is the observation file torvelin is showing' \
    "$work/texts.err")
  [ "$said" -eq $refused ] || {
    echo "FAIL: Save picture as '$name' onto the observation file did not say that it is the observation file:"
    grep -a 'set_window_text L"The picture' "$work/texts.err" | tail -n1
    exit 1
  }
  for i in $(seq 20); do
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    sleep 0.3
    [ -z "$(xdotool search --name "^torvelin$" 2>/dev/null)" ] && break
  done
  [ "$(folder_state)" = "$folder_before" ] ||
    { echo "FAIL: Save picture as '$name' changed the record's folder:"; diff <(echo "$folder_before") <(folder_state); exit 1; }
done
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
system_menu e
for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
viewer_pid=""
[ $status -eq 0 ] || { echo "FAIL: End torvelin after the refused saves gave status $status"; exit 1; }

# A file saved with line ends is named before the first screen in a message
# box, and on stderr in the same words, which name the repair to run; OK
# shows the file as it is, frame for frame as torvelin-snap shows it; Cancel
# ends the viewer with status 1 before any window.
python3 - "$work/TORVELIN.VSs" "$work/lines.VSs" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"".join(d[i:i + 96] + b"\r\n" for i in range(0, len(d), 96)))
PY
"$snap" --data "$work/lines.VSs" --out "$work/lines" --scale $scale --keys "enter enter" >/dev/null ||
  { echo "FAIL: torvelin-snap on the line-ended file"; exit 1; }
warning="lines.VSs: the file looks line-ended: 40 line ends (CRLF) in 3,920 bytes, and 40 of 40 lines hold 96 characters; records are 96 bytes with no line ends, so every record after the first drifts. The viewer shows the file as it is, so its days are shown wrongly. To repair it, run torvelin-data repair lines.VSs -o lines-repaired.VSs: it writes a repaired copy and leaves lines.VSs as it is."
warning_box() {
  local box
  box=$(timeout 60 xdotool search --sync --name "^torvelin$" | head -n1)
  [ -n "$box" ] || { echo "FAIL: no message box for a line-ended file"; cat "$work/viewer.err"; exit 1; }
  [ -z "$(xdotool search --name "Zelvantor data presentation" 2>/dev/null)" ] ||
    { echo "FAIL: the window opened before the warning was answered"; exit 1; }
  echo "$box"
}
(cd "$work" && exec wine "$viewer" lines.VSs) >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
box=$(warning_box) || { echo "$box"; exit 1; }
[ "$(tr -d '\r' <"$work/viewer.err")" = "torvelin: $warning" ] ||
  { echo "FAIL: a line-ended file: stderr is"; cat "$work/viewer.err"; echo "not"; echo "torvelin: $warning"; exit 1; }
for i in $(seq 40); do
  [ -n "$(xdotool search --name "Zelvantor data presentation" 2>/dev/null)" ] && break
  timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  sleep 0.5
done
wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: no window after OK on the warning"; cat "$work/viewer.err"; exit 1; }
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
match "$work/lines/frame-000.png" lines-start
xdotool key Return; match "$work/lines/frame-001.png" lines-menu
xdotool key Return; match "$work/lines/frame-002.png" lines-listing
system_menu e
for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
viewer_pid=""
(cd "$work" && exec wine "$viewer" lines.VSs) >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
box=$(warning_box) || { echo "$box"; exit 1; }
for i in $(seq 40); do
  kill -0 $viewer_pid 2>/dev/null || break
  timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Escape
  sleep 0.5
done
wait $viewer_pid
status=$?
viewer_pid=""
[ $status -eq 1 ] || { echo "FAIL: Cancel on the warning gave status $status"; cat "$work/viewer.err"; exit 1; }

# No observation file, stderr to a file: the message there, status 1, no wait.
# The run starts a wine session of its own once the window's has ended.
mkdir "$work/empty"
timeout 60 wineserver -w
missing_run() {
  (cd "$work/empty" && timeout 60 wine "$viewer") >"$work/missing.out" 2>"$work/missing.err"
}
missing_run
status=$?
# Once, on a loaded machine, wine ended such a run with status 1 and nothing
# written anywhere. A program that drops its message drops it every time, so
# a second run tells the two apart.
if [ $status -eq 1 ] && [ ! -s "$work/missing.err" ] && [ ! -s "$work/missing.out" ]; then
  echo "NOTE: a missing file gave status 1 and no message at all; running it once more"
  missing_run
  status=$?
fi
want="torvelin: cannot open observation file TORVELIN.VSs in Z:$(echo "$work/empty" | tr / '\\'): No such file or directory"
[ $status -eq 1 ] && grep -qF "$want" "$work/missing.err" &&
  grep -qF "drop an observation file on torvelin.exe" "$work/missing.err" && ! grep -qE "make run|torvelin-open" "$work/missing.err" ||
  { echo "FAIL: a missing file gave status $status, on stderr:"; cat "$work/missing.err"; echo "on stdout:"; cat "$work/missing.out"; echo "wanted: $want"; exit 1; }

# No stderr at all (as when double-clicked; wine's start gives none): the
# message comes in a message box; OK ends the program with status 1.
(cd "$work/empty" && exec timeout 60 wine start /wait /d "Z:$(echo "$work/empty" | tr / '\\')" /unix "$viewer") \
  >/dev/null 2>&1 &
viewer_pid=$!
box=$(timeout 30 xdotool search --sync --name "^torvelin$" | head -n1)
[ -n "$box" ] || { echo "FAIL: no message box for a missing file without stderr"; exit 1; }
# OK, again until it is taken (the box may not take keys the moment it shows).
for i in $(seq 40); do
  kill -0 $viewer_pid 2>/dev/null || break
  timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  sleep 0.5
done
wait $viewer_pid
status=$?
viewer_pid=""
[ $status -eq 1 ] || { echo "FAIL: after the message box the status was $status"; exit 1; }
echo "window matches the headless frames at scale $scale; close and Alt+F4 are keys; a file and a day by argument, clicks, the wheel, Go to date, Copy days, Copy picture, Save picture (never onto the observation file) and End torvelin; a line-ended file is named in a box before the first screen, then shown as it is, or left; a missing file is told"
