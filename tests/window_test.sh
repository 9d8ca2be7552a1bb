#!/usr/bin/env bash
# The real SDL window under Xvfb: keys sent with xdotool, the window's pixels
# compared with torvelin-snap's frame for the same keys at the window's scale.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
viewer=$1 snap=$2
need Xvfb xdotool xwininfo import compare strace script
work=$(mktemp -d)
trap 'kill $viewer_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
viewer_pid=""
xvfb_pid=""

# A small observation file: 40 dated days.
write_days "$work/TORVELIN.VSs" 7

# The window of viewer PID, once it is there. Windows of an earlier viewer
# may vanish while xdotool looks at them (it then says BadWindow): look again.
window_of() {
  local pid=$1 w=""
  for i in $(seq 200); do
    w=$(xdotool search --pid "$pid" --name "Zelvantor" 2>/dev/null | head -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

start_xvfb

(cd "$work" && exec "$viewer") >"$work/viewer.log" 2>&1 &
viewer_pid=$!
wid=$(timeout 20 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: the window did not appear"; cat "$work/viewer.log"; exit 1; }
caption=$(xdotool getwindowname "$wid")
[ "$caption" = "Zelvantor data presentation" ] || { echo "FAIL: caption '$caption'"; exit 1; }

# 1600 x 1200 fits the surface twice over.
scale=2
crop=""
# Shows the window's pixels until they equal frame N of the headless run, or gives up.
match() {
  local frame=$1 tag=$2
  for i in $(seq 100); do
    import -window "$wid" "$work/shot-$tag.png" 2>/dev/null
    # In a window larger than the picture: the picture where the letterbox puts it.
    [ -n "$crop" ] && convert "$work/shot-$tag.png" -crop "$crop" +repage "$work/shot-$tag.png" 2>/dev/null
    diff=$(compare -metric AE "$work/shot-$tag.png" "$frame" null: 2>&1)
    [ "$diff" = "0" ] && return 0
    sleep 0.1
  done
  mkdir -p test-frames
  cp "$work/shot-$tag.png" "test-frames/window-$tag.png"
  echo "FAIL: the window differs from $(basename "$frame") in $diff pixels after '$tag';" \
       "screenshot saved as test-frames/window-$tag.png"
  exit 1
}

"$snap" --data "$work" --out "$work/snap" --scale $scale --keys "left left enter down down" >/dev/null || exit 1
xdotool windowfocus --sync "$wid" 2>/dev/null || true
match "$work/snap/frame-000.png" start
xdotool key --window "$wid" Left;  match "$work/snap/frame-001.png" left
xdotool key --window "$wid" Left;  match "$work/snap/frame-002.png" left-left
xdotool key --window "$wid" Return; match "$work/snap/frame-003.png" enter
# One key at a time: a key that comes while the program draws is dropped, as
# the program has always done with keys typed ahead.
xdotool key --window "$wid" Down; match "$work/snap/frame-004.png" down
xdotool key --window "$wid" Down; match "$work/snap/frame-005.png" down-down
# A window manager may force any size on the window: the picture keeps its
# whole scale, centred, black around (1500 x 1100 holds scale 2 at 110, 70).
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 1500 1100
for i in $(seq 100); do
  import -window "$wid" "$work/shot-resized.png" 2>/dev/null
  size=$(identify -format '%w %h' "$work/shot-resized.png" 2>/dev/null)
  if [ "$size" = "1500 1100" ]; then
    convert "$work/shot-resized.png" -crop 1280x960+110+70 +repage "$work/resized-picture.png"
    diff=$(compare -metric AE "$work/resized-picture.png" "$work/snap/frame-005.png" null: 2>&1)
    border=$(convert "$work/shot-resized.png" -crop 110x1100+0+0 +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
    [ "$diff" = "0" ] && [ "$border" = "0" ] && break
  fi
  sleep 0.1
done
if [ "$size" != "1500 1100" ] || [ "$diff" != "0" ] || [ "$border" != "0" ]; then
  mkdir -p test-frames && cp "$work/shot-resized.png" test-frames/window-resized.png
  echo "FAIL: after a forced resize to 1500 x 1100 (got $size) the picture differs in $diff pixels" \
       "or the border is not black ($border); screenshot saved as test-frames/window-resized.png"
  exit 1
fi

# Clicks, the wheel and a swipe through the letterbox (scale 2 at 110, 70):
# each gives the frame of the keys it stands for. A row: what is done at a
# point of the surface, and the keys a keyboard user would type for it.
cases=(
  "click 130 153|up enter"              # menu entry 2, the operation chart
  "click 415 450|right*2 enter"         # +23 days
  "wheel 5 320 200|enter"               # the wheel on: +23 days again
  "wheel 4 320 200|left*4 enter"        # the wheel back: -23 days
  "click 370 457|right*3 enter"         # L2,L3, near the cell's lower edge
  "click 320 200|"                      # the chart: nothing
  "swipe 400 300 250 310|right enter"   # a swipe to the left: +23 days
  "click 560 445|right*3 enter"         # +4 years
  "click 319 450|left*5 enter"          # STOP: back to the menu on entry 2
  "click 500 130|up enter"              # entry 1, the listing
  "click 380 450|right enter"           # peilb
  "click 300 450|left enter"            # STOP
  "click 120 164|down*2 enter"          # entry 3, the water balance
  "click 320 450|enter"                 # STOP: the menu on entry 3 again
)
script="left left enter down down"
for c in "${cases[@]}"; do script="$script ${c#*|}"; done
# Then down to the stop entry.
script="$script down down down"
rm -rf "$work/snap"
"$snap" --data "$work" --out "$work/snap" --scale $scale --keys "$script" >/dev/null || exit 1
frame=5
crop=1280x960+110+70
# A window point of surface point (x, y).
wx() { echo $((110 + 2 * $1 + 1)); }
wy() { echo $((70 + 2 * $1 + 1)); }
for c in "${cases[@]}"; do
  read -r what a b x2 y2 <<<"${c%%|*}"
  keys=${c#*|}
  case $what in
    click) xdotool mousemove --window "$wid" "$(wx "$a")" "$(wy "$b")" click 1 ;;
    wheel) xdotool mousemove --window "$wid" "$(wx "$b")" "$(wy "$x2")" click "$a" ;;
    swipe) xdotool mousemove --window "$wid" "$(wx "$a")" "$(wy "$b")" mousedown 1 \
             mousemove --window "$wid" "$(wx "$x2")" "$(wy "$y2")" mouseup 1 ;;
  esac
  for k in $keys; do
    n=1
    [[ $k == *'*'* ]] && n=${k#*\*}
    frame=$((frame + n))
  done
  match "$work/snap/frame-$(printf %03d $frame).png" "${what}-$a-$b"
done

# The stop entry ends the program with status 0.
for n in 1 2 3; do
  frame=$((frame + 1))
  xdotool key --window "$wid" Down
  match "$work/snap/frame-$(printf %03d $frame).png" "down-to-stop-$n"
done
crop=""
# (the window may be gone before xdotool has let go of Return)
xdotool key --window "$wid" Return 2>/dev/null
for i in $(seq 50); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
[ $status -eq 0 ] || { echo "FAIL: the viewer ended with status $status"; cat "$work/viewer.log"; exit 1; }

# A termination signal ends the viewer at once, with the usual status.
for sig in TERM INT; do
  (cd "$work" && exec "$viewer") >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  window_of $viewer_pid >/dev/null
  kill -$sig $viewer_pid
  wait $viewer_pid
  status=$?
  want=$((128 + $(kill -l $sig)))
  [ $status -eq $want ] || { echo "FAIL: SIG$sig gave status $status, not $want"; cat "$work/viewer.log"; exit 1; }
done

# The window destroyed from outside: one line of the viewer's own, status 1.
(cd "$work" && exec "$viewer") >"$work/viewer.log" 2>&1 &
viewer_pid=$!
wid=$(window_of $viewer_pid) || { echo "FAIL: the viewer's window did not appear"; cat "$work/viewer.log"; exit 1; }
xdotool windowclose "$wid" 2>/dev/null || xdotool windowkill "$wid"
for i in $(seq 50); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
lines=$(wc -l <"$work/viewer.log")
[ $status -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "^torvelin: the window was closed from outside" "$work/viewer.log" ||
  { echo "FAIL: a destroyed window: status $status, stderr:"; cat "$work/viewer.log"; exit 1; }

# A file named on the command line, of any name, and a day to open on: the
# frame of torvelin-snap by date, in each language (in this file of 40 days
# the bar's steps reach the first day and the last a screen starts on).
mkdir -p "$work/records"
cp "$work/TORVELIN.VSs" "$work/records/lysimeter 1941.dat"
dated=(
  "wells|1941-06-17|1|de"
  "listing|1941-06-01|2|en"
  "balance|1941-06-17|2|nl"
)
for d in "${dated[@]}"; do
  IFS='|' read -r screen day view language <<<"$d"
  rm -rf "$work/bydate"
  "$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/bydate" --scale $scale --screen "$screen" \
    --date "$day" --view "$view" --language "$language" >/dev/null || exit 1
  (cd / && exec "$viewer" "$work/records/lysimeter 1941.dat" --date "$day" --screen "$screen" --view "$view" \
    --language "$language") >"$work/viewer.log" 2>&1 &
  viewer_pid=$!
  wid=$(window_of $viewer_pid) || { echo "FAIL: no window for --date $day"; cat "$work/viewer.log"; exit 1; }
  xdotool windowmove "$wid" 0 0
  ls "$work/bydate"/*.png >/dev/null || exit 1
  match "$(ls "$work/bydate"/*.png)" "date-$screen-$day"
  kill $viewer_pid; wait $viewer_pid 2>/dev/null
done
# A language alone: the main menu in it, as the language screen's keys for it open it.
rm -rf "$work/bylanguage"
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/bylanguage" --scale $scale --keys "left enter" \
  >/dev/null || exit 1
(cd / && exec "$viewer" "$work/records/lysimeter 1941.dat" --language de) >"$work/viewer.log" 2>&1 &
viewer_pid=$!
wid=$(window_of $viewer_pid) || { echo "FAIL: no window for --language de"; cat "$work/viewer.log"; exit 1; }
xdotool windowmove "$wid" 0 0
match "$work/bylanguage/frame-002.png" "language-de"
kill $viewer_pid; wait $viewer_pid 2>/dev/null

# A file saved with line ends (the commonest damage) is named before the
# first screen, on stderr and, since stderr is no terminal here (as when the
# viewer is started from the desktop's menu), first in a message box; the
# frames then are torvelin-snap's of the same file. The box's Quit ends the
# viewer with status 1 and no window; from a terminal there is no box.
python3 - "$work/TORVELIN.VSs" "$work/lines.VSs" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"".join(d[i:i + 96] + b"\r\n" for i in range(0, len(d), 96)))
PY
warning="torvelin: lines.VSs: the file looks line-ended: 40 line ends (CRLF) in 3,920 bytes, and 40 of 40 lines hold 96 characters; records are 96 bytes with no line ends, so every record after the first drifts. The viewer shows the file as it is, so its days are shown wrongly. To repair it, run torvelin-data repair lines.VSs -o lines-repaired.VSs: it writes a repaired copy and leaves lines.VSs as it is."
rm -rf "$work/lines"
"$snap" --data "$work/lines.VSs" --out "$work/lines" --scale $scale --keys "enter enter" >/dev/null || exit 1
# The stop entry's Return above may be held still (its window went away
# before xdotool let go of it): an SDL window that takes the focus would
# read it as pressed.
xdotool keyup Return
# SDL's message box under X: a window "torvelin" (xdotool does not read its name).
box_of() {
  local pid=$1 b=""
  for i in $(seq 200); do
    b=$(xwininfo -root -tree 2>/dev/null | awk '/ "torvelin": / {print $1; exit}')
    [ -n "$b" ] && { echo "$b"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# KEY on box BOX of viewer PID, sent to the box alone, again until the box is
# gone: it may not take keys the moment it shows. The viewer's window may
# get the box's id once the box is gone (and be nameless a moment), so a key
# is sent only while that id is a window named torvelin narrower than the
# picture and the viewer has no window, and only after two seconds without
# an answer.
box_there() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) && kill -0 "$2" 2>/dev/null || return 1
  grep -q "^xwininfo: Window id: $1 \"torvelin\"\$" <<<"$info" &&
    [ "$(awk '/Width:/ {print $2}' <<<"$info")" -lt 640 ] &&
    [ -z "$(xdotool search --pid "$2" --name Zelvantor 2>/dev/null)" ]
}
answer() {
  local box=$1 key=$2 pid=$3
  for i in $(seq 15); do
    sleep 0.5
    box_there "$box" "$pid" || return 0
    xdotool key --window "$box" "$key" 2>/dev/null
    for j in $(seq 20); do box_there "$box" "$pid" || return 0; sleep 0.1; done
  done
}
(cd "$work" && exec "$viewer" lines.VSs) >"$work/viewer.log" 2>&1 &
viewer_pid=$!
box=$(box_of $viewer_pid) || { echo "FAIL: no message box for a line-ended file"; cat "$work/viewer.log"; exit 1; }
[ -z "$(xdotool search --pid $viewer_pid --name Zelvantor 2>/dev/null)" ] ||
  { echo "FAIL: the window opened before the warning was answered"; exit 1; }
[ "$(cat "$work/viewer.log")" = "$warning" ] ||
  { echo "FAIL: a line-ended file: stderr is"; cat "$work/viewer.log"; echo "not"; echo "$warning"; exit 1; }
answer "$box" Return $viewer_pid
wid=$(window_of $viewer_pid) || { echo "FAIL: no window after the warning"; cat "$work/viewer.log"; exit 1; }
xdotool windowmove "$wid" 0 0
match "$work/lines/frame-000.png" lines-start
xdotool key --window "$wid" Return; match "$work/lines/frame-001.png" lines-menu
xdotool key --window "$wid" Return; match "$work/lines/frame-002.png" lines-listing
kill $viewer_pid; wait $viewer_pid 2>/dev/null
# Quit leaves it: status 1, no window.
(cd "$work" && exec "$viewer" lines.VSs) >"$work/viewer.log" 2>&1 &
viewer_pid=$!
box=$(box_of $viewer_pid) || { echo "FAIL: no message box for a line-ended file"; cat "$work/viewer.log"; exit 1; }
answer "$box" Escape $viewer_pid
for i in $(seq 50); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
wait $viewer_pid
status=$?
[ $status -eq 1 ] && [ "$(cat "$work/viewer.log")" = "$warning" ] ||
  { echo "FAIL: Quit on the warning: status $status, stderr:"; cat "$work/viewer.log"; exit 1; }
# From a terminal: the line there, no box, the window at once; its stop entry ends it.
(cd "$work" && exec script -qfec "$viewer lines.VSs" /dev/null) >"$work/tty.log" 2>&1 &
script_pid=$!
wid=$(timeout 20 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: no window from a terminal"; cat "$work/tty.log"; exit 1; }
[ -z "$(xwininfo -root -tree | awk '/ "torvelin": /')" ] || { echo "FAIL: a message box from a terminal"; exit 1; }
xdotool windowmove "$wid" 0 0
match "$work/lines/frame-000.png" lines-terminal
xdotool key --window "$wid" Return; match "$work/lines/frame-001.png" lines-terminal-menu
# Ended by its process id, the window's (script's child).
kill "$(xdotool getwindowpid "$wid")"
wait $script_pid
[ "$(tr -d '\r' <"$work/tty.log")" = "$warning" ] ||
  { echo "FAIL: from a terminal, the terminal shows:"; cat "$work/tty.log"; exit 1; }

# torvelin FILE --date D opens the file once to plan the keys and look at
# it; the program opens it once more itself (no listing on the way here).
"$snap" --data "$work/records/lysimeter 1941.dat" --out "$work/wells" --scale $scale --screen wells \
  --date 1941-06-01 >/dev/null || exit 1
(cd / && exec strace -f -qq -e trace=open,openat -o "$work/opens" "$viewer" "$work/records/lysimeter 1941.dat" \
  --date 1941-06-01 --screen wells) >"$work/viewer.log" 2>&1 &
strace_pid=$!
wid=$(timeout 20 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { echo "FAIL: no window under strace"; cat "$work/viewer.log"; exit 1; }
xdotool windowmove "$wid" 0 0
match "$work/wells/wells-1941-06-01.png" opened-once
# Ended by its process id, the window's (strace itself would only let go of it).
kill "$(xdotool getwindowpid "$wid")"
wait $strace_pid
opens=$(grep -c 'lysimeter 1941.dat"' "$work/opens")
[ "$opens" -eq 2 ] || { echo "FAIL: torvelin FILE --date opened the file $opens times:"; grep 'lysimeter 1941.dat"' "$work/opens"; exit 1; }

# Days that do not work, and files that cannot be read: one line of their
# own, no window.
refused=(
  "2|--date 1941-05-01|no record holds 1941-05-01; the nearest day that works is 1941-06-01"
  "2|--date 1941-07-09 --screen wells|the screens cannot start on 1941-07-09: the latest day they start on is 1941-06-17"
  "2|--date 1941-06-10|the command bar's steps (23 days or more, held within the file's first and last page) never reach 1941-06-10; the nearest day they reach is 1941-06-17"
  "2|--date 1941-06-01 --view 3|--view takes 1 or 2 (torvelin --help tells the options)"
  "1|$work/missing.dat|cannot open observation file $work/missing.dat: No such file or directory"
)
for r in "${refused[@]}"; do
  IFS='|' read -r want args text <<<"$r"
  (cd "$work" && eval "exec timeout 20 \"$viewer\" $args") >"$work/viewer.log" 2>&1
  status=$?
  [ $status -eq "$want" ] && [ "$(head -n1 "$work/viewer.log")" = "torvelin: $text" ] ||
    { echo "FAIL: torvelin $args: status $status, stderr:"; cat "$work/viewer.log"; exit 1; }
done

# Without a display the window cannot open: the viewer says why in one line
# of its own and ends with 1, with no display named and with one that is gone.
for d in "" ":1999"; do
  (cd "$work" && env -u WAYLAND_DISPLAY DISPLAY="$d" XDG_RUNTIME_DIR= timeout 20 "$viewer") >"$work/viewer.log" 2>&1
  status=$?
  lines=$(wc -l <"$work/viewer.log")
  [ $status -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "^torvelin: cannot open the window" "$work/viewer.log" ||
    { echo "FAIL: without a display (DISPLAY='$d'): status $status, stderr:"; cat "$work/viewer.log"; exit 1; }
done
echo "window matches the headless frames at scale $scale and letterboxed after a forced resize, after clicks, the wheel and a swipe, and opened by date and by a language alone on a named file; a line-ended file is named before the first screen (a box, or a terminal's line) and then shown as it is; --date opens the file once besides the program; signals, a destroyed window and a missing display end it cleanly"
