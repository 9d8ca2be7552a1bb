# Sourced by the tests that drive a real window: a small observation file,
# and one Xvfb display of the test's own.

# need TOOL...: the test is skipped (status 77) when one is not installed.
need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# write_days FILE STEP: 40 dated days from 1 June 1941, day i with rainfall
# i x STEP mod 300 tenths of a millimetre.
write_days() {
  python3 - "$1" "$2" <<'PY'
import datetime, sys
codes = ["MA", "DI", "WO", "DO", "VR", "ZA", "ZO"]
step = int(sys.argv[2])
with open(sys.argv[1], "w") as f:
    for i in range(40):
        d = datetime.date(1941, 6, 1) + datetime.timedelta(i)
        f.write(("ZELV " + d.strftime("%Y%m%d") + " " + codes[d.weekday()] + "  " + str(i * step % 300).rjust(4)).ljust(96))
PY
}

# start_xvfb: a display of the test's own (the one before, if any, ended).
# Needs $work (the test's folder); sets $xvfb_pid and DISPLAY.
#
# Xvfb picks a free display itself (other tests start theirs at the same
# time) and does not reset between programs (a reset refuses connections).
start_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")
  for i in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
