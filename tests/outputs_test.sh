#!/usr/bin/env bash
# What the tools write, pinned: every output of torvelin-data (except netcdf,
# whose bytes are the netCDF library's) and torvelin-snap's frames and logs,
# on the bundled sample, on a damaged copy of it and on a copy saved with line
# ends, against SHA-256 sums taken from the tools of release 1.1.0 as they
# stood before their code was reshaped. A change of any byte fails here with
# the case that changed; a change meant to be made is pinned anew with the
# sums --print gives. The version and commit the tools write into their help
# and sidecars ("1.1.0 (git …)") are taken out first, so that the sums hold
# from one commit and release to the next.
#   tests/outputs_test.sh TORVELIN-DATA TORVELIN-SNAP SAMPLE [--print]
set -uo pipefail
data=$(realpath "$1") snap=$(realpath "$2") sample=$(realpath "$3") print=${4:-}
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

# The sum of what a run wrote: its status, standard output and error, and
# each file it made, in the byte order of their names (whatever the locale),
# with the tools' commit taken out.
sum_run() {
  local out=$1 status=$2 name
  {
    echo "status $status"
    find "$out" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | while read -r name; do
      echo "== $name"
      LC_ALL=C sed -E 's/[0-9]+\.[0-9]+\.[0-9]+ \(git [0-9a-f]+(-dirty)?\)/VERSION/g' "$out/$name"
    done
  } | sha256sum | cut -c1-16
}

# From cell 6 of a screen: cells 1 to 5 and 7 to 11 confirmed in turn, then 6
# (STOP); from the start, every screen of the menu through every cell, then
# the stop entry. Blanks as _ (see below).
every_cell="left*5 enter $(printf 'right enter %.0s' 1 2 3 4)right right enter $(printf 'right enter %.0s' 1 2 3 4)left*5 enter"
all_screens="enter $(for _ in 1 2 3 4 5; do printf 'enter %s down ' "$every_cell"; done)enter"
all_screens=${all_screens// /_}

# name | tool | arguments | the sum of release 1.1.0's tools before the
# reshaping. Pinned anew on purpose since: xlsx sample and damaged (the parts
# deflated, the balance by month and by hydrological year), summary sample
# hydrological (its readings tables by hydrological year), help, csv help and
# summary help (--level-unit, --site, the tables by --year). A run's files are made in a folder of its own, two below the
# inputs; FILE=NAME is the input's name from there, ../../NAME, which the
# messages and sidecars show.
cases=(
  "check sample|data|check FILE=sample.VSs|26256498873c7d8f"
  "check sample json|data|check --format json FILE=sample.VSs|0f3201da2bc4ca46"
  "check sample csv|data|check --format csv FILE=sample.VSs|32d1a2681bb1334c"
  "csv sample|data|csv FILE=sample.VSs|713e76eeee83a377"
  "csv sample long|data|csv --format long FILE=sample.VSs|4fd4f95ccd2d92f2"
  "csv sample spread|data|csv --dammed spread FILE=sample.VSs|fc8a27ab27b7e366"
  "csv sample crlf|data|csv --crlf FILE=sample.VSs|3920ebc5eaf86599"
  "csv sample to files|data|csv -o out.csv --meta out.json FILE=sample.VSs|1445f8e7051d9ec7"
  "xlsx sample|data|xlsx -o out.xlsx FILE=sample.VSs|16601be3da1d6d89"
  "summary sample|data|summary FILE=sample.VSs|977a04080bd59c49"
  "summary sample csv|data|summary --format csv FILE=sample.VSs|99e07d791a6ef29d"
  "summary sample json|data|summary --format json FILE=sample.VSs|cfa46e80557d9c93"
  "summary sample hydrological|data|summary --year hydrological --year-start 10 FILE=sample.VSs|32bcaf735b6c155a"
  "summary sample months|data|summary --by month --format csv FILE=sample.VSs|9a07996f5a3d8578"
  "check damaged|data|check FILE=damaged.VSs|5cf43b6aa3eae02f"
  "check damaged json|data|check --format json FILE=damaged.VSs|7f978310831fb730"
  "check damaged csv|data|check --format csv FILE=damaged.VSs|e9e17bd43f3050d9"
  "check damaged max 1|data|check --max 1 FILE=damaged.VSs|f336ab6acf89a8ab"
  "csv damaged|data|csv FILE=damaged.VSs|069c353011836b5f"
  "csv damaged long spread|data|csv --format long --dammed spread FILE=damaged.VSs|2c227cc6cb957e16"
  "xlsx damaged|data|xlsx -o out.xlsx FILE=damaged.VSs|3631aef45bc620e8"
  "summary damaged json|data|summary --format json FILE=damaged.VSs|a24863b54f1fcba1"
  "check lines|data|check FILE=lines.VSs|4d4c1b010b512ded"
  "repair lines|data|repair FILE=lines.VSs -o out.VSs|e2bd33c8bb1d3e1f"
  "repair damaged|data|repair FILE=damaged.VSs -o out.VSs|d8b95db9af6aabdb"
  "sample|data|sample -o out.VSs|459894e2054848e7"
  "help|data|--help|d491f6234abf10ee"
  "check help|data|check --help|e44550539efd2320"
  "csv help|data|csv --help|ace2a4ec27810843"
  "summary help|data|summary --help|05b437b4495a74ed"
  "no command|data||db05213ea13f8788"
  "unknown command|data|frobnicate|d352ae5f3afbf21d"
  "bad option value|data|csv --dammed=x FILE=sample.VSs|b20bf6b6ed9e2f5e"
  "snap every screen and cell|snap|--data FILE=snapdata --out out --keys $all_screens|e4e43b2895ff2bc9"
  "snap by date|snap|--data FILE=snapdata --out out --screen operation --date 1950-03-01 --to 1950-06-01 --every 1m|bd890dccbbd1ac91"
  "snap wells, German, scale 2|snap|--data FILE=snapdata --out out --screen wells --date 1955-01-01 --scale 2 --language de|78c1418c83331042"
  "snap listing view 2, English, the last page|snap|--data FILE=snapdata --out out --screen listing --view 2 --date 1961-12-08 --language en|ae4eae9f84dab626"
  "snap help|snap|--help|ded06bca5a2ca1c1"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name tool args want <<<"$c"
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
  got=$(sum_run "$run/files" "$status")
  if [ -n "$print" ]; then
    echo "$name: $got"
  elif [ "$want" != "$got" ]; then
    echo "FAIL ($name): $tool ${args//_/ } wrote other bytes than before (sum $got, pinned $want; status $status)"
    mkdir -p "$here/test-outputs/$name" && cp -r "$run/files/." "$here/test-outputs/$name/"
    echo "  what it wrote is kept in test-outputs/$name/"
    failed=1
  fi
done
[ -n "$print" ] && exit 0
[ $failed -eq 0 ] && echo "every output of the ${#cases[@]} cases as pinned"
exit $failed
