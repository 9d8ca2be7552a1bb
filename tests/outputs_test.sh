#!/usr/bin/env bash
# What the tools write, pinned: every output of torvelin-data (except netcdf,
# whose bytes are the netCDF library's) and torvelin-snap's frames and logs,
# on the bundled sample, on a damaged copy of it and on a copy saved with line
# ends, against golden files in tests/outputs/, one a case: the run as text
# (its status, then each file it made under its name: standard output and
# error among them) where that is small text, else its SHA-256 sum. A change
# of any byte fails here with the case that changed and, for text, the diff;
# a change meant to be made is pinned anew with --pin, which writes the golden
# files from what the tools write now (then read `git diff tests/outputs`).
# The version and commit the tools write into their help and sidecars ("1.1.0
# (git …)") are taken out first, so that the files hold from one commit and
# release to the next.
#   tests/outputs_test.sh TORVELIN-DATA TORVELIN-SNAP SAMPLE [--pin]
set -uo pipefail
data=$(realpath "$1") snap=$(realpath "$2") sample=$(realpath "$3") pin=${4:-}
golden=$(cd "$(dirname "$0")" && pwd)/outputs
here=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cp "$sample" sample.VSs
# The sample's first 400 days with a date that is not a day, a malformed
# number, a control byte, a stray flag, a formula-like field, a day held twice
# and half a record at the end.
head -c $((400 * 96)) sample.VSs >damaged.VSs
put() { printf '%s' "$2" | dd of=damaged.VSs bs=1 seek="$1" conv=notrunc 2>/dev/null; }
put $((10 * 96 + 5)) 19421350
put $((20 * 96 + 16)) ' 1.5.'
put $((30 * 96 + 50)) $'\t'
put $((40 * 96 + 25)) X
put $((50 * 96 + 86)) '=SUM'
dd if=sample.VSs bs=96 skip=100 count=1 2>/dev/null | dd of=damaged.VSs bs=96 seek=60 conv=notrunc 2>/dev/null
printf 'ZELV 1941' >>damaged.VSs
# The sample's first 200 days, each record followed by CR LF.
python3 - <<'PY'
d = open("sample.VSs", "rb").read()[:200 * 96]
open("lines.VSs", "wb").write(b"".join(d[i:i + 96] + b"\r\n" for i in range(0, len(d), 96)))
PY
mkdir snapdata && cp sample.VSs snapdata/TORVELIN.VSs

# What a run wrote, as one text: its status, then each file it made, in the
# byte order of their names (whatever the locale), with the tools' commit
# taken out.
run_text() {
  local out=$1 status=$2 name
  echo "status $status"
  find "$out" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | while read -r name; do
    echo "== $name"
    LC_ALL=C sed -E 's/[0-9]+\.[0-9]+\.[0-9]+ \(git [0-9a-f]+(-dirty)?\)/VERSION/g' "$out/$name"
  done
}

# A case's golden file: NAME.txt holds the run's text when it is UTF-8 text of
# at most 24 KiB, else NAME.sha256 its sum.
golden_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9' '-' | tr -s '-'; }
small_text() {
  [ "$(stat -c %s "$1")" -le 24576 ] && ! LC_ALL=C grep -qaP '\x00' "$1" && iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1
}

# From cell 6 of a screen: cells 1 to 5 and 7 to 11 confirmed in turn, then 6
# (STOP); from the start, every screen of the menu through every cell, then
# the stop entry. Blanks as _ (see below).
every_cell="left*5 enter $(printf 'right enter %.0s' 1 2 3 4)right right enter $(printf 'right enter %.0s' 1 2 3 4)left*5 enter"
all_screens="enter $(for _ in 1 2 3 4 5; do printf 'enter %s down ' "$every_cell"; done)enter"
all_screens=${all_screens// /_}

# name | tool | arguments. A run's files are made in a folder of its own, two
# below the inputs; FILE=NAME is the input's name from there, ../../NAME,
# which the messages and sidecars show.
cases=(
  "check sample|data|check FILE=sample.VSs"
  "check sample json|data|check --format json FILE=sample.VSs"
  "check sample csv|data|check --format csv FILE=sample.VSs"
  "csv sample|data|csv FILE=sample.VSs"
  "csv sample long|data|csv --format long FILE=sample.VSs"
  "csv sample spread|data|csv --dammed spread FILE=sample.VSs"
  "csv sample crlf|data|csv --crlf FILE=sample.VSs"
  "csv sample to files|data|csv -o out.csv --meta out.json FILE=sample.VSs"
  "xlsx sample|data|xlsx -o out.xlsx FILE=sample.VSs"
  "summary sample|data|summary FILE=sample.VSs"
  "summary sample csv|data|summary --format csv FILE=sample.VSs"
  "summary sample json|data|summary --format json FILE=sample.VSs"
  "summary sample hydrological|data|summary --year hydrological --year-start 10 FILE=sample.VSs"
  "summary sample months|data|summary --by month --format csv FILE=sample.VSs"
  "check damaged|data|check FILE=damaged.VSs"
  "check damaged json|data|check --format json FILE=damaged.VSs"
  "check damaged csv|data|check --format csv FILE=damaged.VSs"
  "check damaged max 1|data|check --max 1 FILE=damaged.VSs"
  "csv damaged|data|csv FILE=damaged.VSs"
  "csv damaged long spread|data|csv --format long --dammed spread FILE=damaged.VSs"
  "xlsx damaged|data|xlsx -o out.xlsx FILE=damaged.VSs"
  "summary damaged json|data|summary --format json FILE=damaged.VSs"
  "check lines|data|check FILE=lines.VSs"
  "repair lines|data|repair FILE=lines.VSs -o out.VSs"
  "repair damaged|data|repair FILE=damaged.VSs -o out.VSs"
  "sample|data|sample -o out.VSs"
  "help|data|--help"
  "check help|data|check --help"
  "csv help|data|csv --help"
  "summary help|data|summary --help"
  "no command|data|"
  "unknown command|data|frobnicate"
  "bad option value|data|csv --dammed=x FILE=sample.VSs"
  "snap every screen and cell|snap|--data FILE=snapdata --out out --keys $all_screens"
  "snap by date|snap|--data FILE=snapdata --out out --screen operation --date 1950-03-01 --to 1950-06-01 --every 1m"
  "snap wells, German, scale 2|snap|--data FILE=snapdata --out out --screen wells --date 1955-01-01 --scale 2 --language de"
  "snap listing view 2, English, the last page|snap|--data FILE=snapdata --out out --screen listing --view 2 --date 1961-12-08 --language en"
  "snap help|snap|--help"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name tool args <<<"$c"
  run=$work/run && rm -rf "$run" && mkdir -p "$run/files"
  # An argument is written with _ for a blank inside it (snap's keys).
  argv=()
  for a in $args; do
    a=${a//_/ }
    case $a in FILE=*) a=../../${a#FILE=} ;; esac
    argv+=("$a")
  done
  program=$data
  [ "$tool" = snap ] && program=$snap
  (cd "$run/files" && exec "$program" "${argv[@]}") >"$run/files/stdout" 2>"$run/files/stderr" </dev/null
  status=$?
  # Frames in a folder of the run: their names and bytes.
  if [ -d "$run/files/out" ]; then
    for f in "$run/files/out"/*; do [ -e "$f" ] && mv "$f" "$run/files/out-$(basename "$f")"; done
    rmdir "$run/files/out"
  fi
  run_text "$run/files" "$status" >"$work/got"
  base=$golden/$(golden_name "$name")
  if small_text "$work/got"; then
    kind=txt
    cp "$work/got" "$work/want-form"
  else
    kind=sha256
    sha256sum <"$work/got" | cut -d' ' -f1 >"$work/want-form"
  fi
  if [ -n "$pin" ]; then
    mkdir -p "$golden"
    rm -f "$base.txt" "$base.sha256"
    cp "$work/want-form" "$base.$kind"
    continue
  fi
  if [ ! -f "$base.$kind" ]; then
    echo "FAIL ($name): no golden file $base.$kind (the output is now $( [ $kind = txt ] && echo small text || echo large or binary ); pin it with --pin)"
    failed=1
  elif ! cmp -s "$base.$kind" "$work/want-form"; then
    echo "FAIL ($name): $tool ${args//_/ } wrote other bytes than pinned (status $status)"
    if [ $kind = txt ]; then
      diff -u --label "pinned $(basename "$base.txt")" --label "written now" "$base.txt" "$work/got" | head -n 60
    else
      echo "  sum $(cat "$work/want-form"), pinned $(cat "$base.sha256")"
    fi
    mkdir -p "$here/test-outputs/$name" && cp -r "$run/files/." "$here/test-outputs/$name/"
    echo "  what it wrote is kept in test-outputs/$name/"
    failed=1
  fi
done
[ -n "$pin" ] && { echo "pinned ${#cases[@]} cases in $golden"; exit 0; }
[ $failed -eq 0 ] && echo "every output of the ${#cases[@]} cases as pinned"
exit $failed
