#!/usr/bin/env bash
# torvelin-data.exe under wine says, byte for byte, what the Linux
# torvelin-data says (check, csv, summary, to standard output and to a file,
# with their statuses), writes the same xlsx workbook byte for byte, on the
# sample and on a damaged file, says that it has no netcdf and what to use
# instead (its help marks it so), and keeps the output rules: never over its input, sample never
# over a file without --force.
set -uo pipefail
linux_data=$1 windows_data=$2 prefix=$3 sample=$4
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/wine_try.sh"
[ -f "$windows_data" ] || { echo "SKIP: $windows_data is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
unset DISPLAY
# A session of this prefix left by another test ends first.
timeout 60 wineserver -w
work=$(mktemp -d)
trap 'cd /; rm -rf "$work"; timeout 60 wineserver -w' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/sample" "$work/damaged"
cp "$sample" "$work/sample/TORVELIN.VSs"
# The first 60 days of the sample, with a bad date, a malformed number, a
# control byte, a stray flag and half a record at the end.
head -c $((60 * 96)) "$sample" >"$work/damaged/TORVELIN.VSs"
printf '19421350' | dd of="$work/damaged/TORVELIN.VSs" bs=1 seek=$((10 * 96 + 5)) conv=notrunc 2>/dev/null
printf ' 1.5.' | dd of="$work/damaged/TORVELIN.VSs" bs=1 seek=$((20 * 96 + 16)) conv=notrunc 2>/dev/null
printf '\t' | dd of="$work/damaged/TORVELIN.VSs" bs=1 seek=$((30 * 96 + 50)) conv=notrunc 2>/dev/null
printf 'X' | dd of="$work/damaged/TORVELIN.VSs" bs=1 seek=$((40 * 96 + 25)) conv=notrunc 2>/dev/null
printf 'ZELV 1941' >>"$work/damaged/TORVELIN.VSs"

for set in sample damaged; do
  cd "$work/$set"
  for cmd in check csv "csv --dammed spread" "csv --level-unit m" summary "summary --format csv --year hydrological" \
    "summary --year hydrological"; do
    name=${cmd// /_}
    "$linux_data" $cmd TORVELIN.VSs >"linux-$name.out" 2>"linux-$name.err"
    want=$?
    wine_try 120 "$windows_data" $cmd TORVELIN.VSs >"windows-$name.out" 2>"windows-$name.err"
    got=$?
    [ $got -eq $want ] || fail "$set: $cmd ended with $got under wine, $want on Linux"
    cmp -s "linux-$name.out" "windows-$name.out" ||
      fail "$set: $cmd wrote other bytes under wine: $(cmp "linux-$name.out" "windows-$name.out" 2>&1)"
    # Messages are text: Windows ends their lines with CR LF. Lines of wine's
    # own (its services starting or failing beside the program) are not the
    # program's.
    tr -d '\r' <"windows-$name.err" | grep -v '^wine: ' >"windows-$name.msg"
    cmp -s "linux-$name.err" "windows-$name.msg" ||
      fail "$set: $cmd said other things under wine: $(diff "linux-$name.err" "windows-$name.msg" | head -5)"
  done
  wine_try 120 "$windows_data" csv -o out.csv TORVELIN.VSs 2>csv-o.err
  cmp -s out.csv linux-csv.out || fail "$set: csv -o out.csv differs from the Linux CSV: $(cat csv-o.err)"
  # The workbook: the same bytes from both builds.
  "$linux_data" xlsx -o linux.xlsx TORVELIN.VSs 2>/dev/null
  want=$?
  wine_try 120 "$windows_data" xlsx -o windows.xlsx TORVELIN.VSs 2>xlsx.err
  got=$?
  [ $got -eq $want ] || fail "$set: xlsx ended with $got under wine, $want on Linux: $(cat xlsx.err)"
  cmp -s linux.xlsx windows.xlsx ||
    fail "$set: the xlsx under wine differs: $(cmp linux.xlsx windows.xlsx 2>&1); wine said: $(cat xlsx.err)"
  # With levels in metres and a site description (its numbers read by
  # each build's own C++ library): the same bytes.
  printf '%s\n' '{"station": {"name": "Zelvantor", "x": 103500, "y": 500250.5},' \
    ' "wells": {"PbA": {"x": 103510, "y": 500260, "ground_level": 2.15, "screen_top": -1.0, "screen_bottom": -2.5},' \
    '           "W116": {"lat": 52.551, "lon": 4.621, "ground_level": 8.3e0}}}' >site.json
  "$linux_data" xlsx -o linux-site.xlsx --level-unit m --site site.json TORVELIN.VSs 2>/dev/null
  wine_try 120 "$windows_data" xlsx -o windows-site.xlsx --level-unit m --site site.json TORVELIN.VSs 2>xlsx.err
  cmp -s linux-site.xlsx windows-site.xlsx ||
    fail "$set: the xlsx with a site under wine differs: $(cmp linux-site.xlsx windows-site.xlsx 2>&1); $(cat xlsx.err)"
done

# netcdf is not built for Windows: it says so, points to xlsx and csv, and
# writes nothing.
cd "$work/sample"
wine_try 60 "$windows_data" netcdf -o out.nc TORVELIN.VSs >/dev/null 2>err
[ $? -eq 2 ] || fail "netcdf on Windows did not end with status 2"
grep -q "not part of torvelin-data on Windows" err && grep -q "xlsx" err && grep -q "csv" err ||
  fail "netcdf on Windows did not say what to use: $(cat err)"
[ ! -e out.nc ] || fail "netcdf on Windows left out.nc"
# Its help says so where it lists the commands, in the same two lines as the
# other commands' and the rest of the help as on Linux (but the version
# stamp, which names the source each build was made of).
wine_try 60 "$windows_data" --help 2>/dev/null | tr -d '\r' | grep -v '^torvelin-data [0-9.]* (git ' >help.windows
[ ${PIPESTATUS[0]} -eq 0 ] || fail "torvelin-data.exe --help did not end with status 0"
"$linux_data" --help | grep -v '^torvelin-data [0-9.]* (git ' >help.linux
grep -qxF '  netcdf -o OUT.nc [FILE]  not built for Windows (no netCDF library here): xlsx' help.windows &&
  grep -qxF '                           or csv write the same days; netcdf is in the Linux build' help.windows ||
  fail "torvelin-data.exe --help does not mark netcdf as not built for Windows: $(grep -A1 '^  netcdf' help.windows)"
diff <(grep -v '^  netcdf\|or csv write the same days' help.windows) \
     <(grep -v '^  netcdf' help.linux) >/dev/null ||
  fail "torvelin-data.exe --help differs from Linux beyond netcdf: $(diff help.windows help.linux)"
wine_try 60 "$windows_data" netcdf --help 2>/dev/null | tr -d '\r' | head -n1 >help.windows
[ "$(cat help.windows)" = "netcdf is not built for Windows (no netCDF library here): xlsx or csv write" ] ||
  fail "torvelin-data.exe netcdf --help begins '$(cat help.windows)'"
rm -f help.windows help.linux

# The output rules on Windows' file system.
cd "$work/sample"
: >err
before=$(ls -A | sort)
wine_try 60 "$windows_data" csv -o TORVELIN.VSs TORVELIN.VSs >/dev/null 2>err
[ $? -eq 2 ] || fail "csv over its own input did not end with status 2"
cmp -s TORVELIN.VSs "$sample" || fail "csv over its own input changed the observation file"
wine_try 60 "$windows_data" sample -o TORVELIN.VSs >/dev/null 2>err
[ $? -eq 2 ] || fail "sample over an existing file without --force did not end with status 2"
cmp -s TORVELIN.VSs "$sample" || fail "sample without --force changed the observation file"
grep -q "force" err || fail "sample without --force did not say why: $(cat err)"
[ "$(ls -A | sort)" = "$before" ] || fail "a refused output left files behind: $(ls -A | tr "\n" " ")"
# Standard output redirected into the input by a Linux shell: the file is
# recognised by its identity however the handle came, and kept.
for args in "csv TORVELIN.VSs" "check TORVELIN.VSs" "repair TORVELIN.VSs -o new.VSs"; do
  wine_try 60 "$windows_data" $args >>TORVELIN.VSs 2>err
  status=$?
  [ $status -eq 2 ] || fail "$args >> TORVELIN.VSs ended with $status"
  cmp -s TORVELIN.VSs "$sample" || fail "$args >> TORVELIN.VSs changed the observation file"
  tr -d '\r' <err | grep -q "will not write to standard output: it is the observation file TORVELIN.VSs itself" ||
    fail "$args >> TORVELIN.VSs did not say why: $(cat err)"
done
# A sidecar that is the CSV by a Windows spelling of its name, neither there yet.
for meta in '.\new.csv' 'NEW.CSV' 'sub\..\new.csv'; do
  mkdir -p sub
  wine_try 60 "$windows_data" csv -o new.csv --meta "$meta" TORVELIN.VSs >/dev/null 2>err
  status=$?
  [ $status -eq 2 ] || fail "csv -o new.csv --meta $meta ended with $status"
  [ ! -e new.csv ] && [ ! -e NEW.CSV ] || fail "csv -o new.csv --meta $meta wrote: $(ls -A | tr "\n" " ")"
  tr -d '\r' <err | grep -q "it is the CSV's own output" || fail "csv --meta $meta said: $(cat err)"
done
rmdir sub
[ "$(ls -A | sort)" = "$before" ] || fail "refused outputs left files behind: $(ls -A | tr "\n" " ")"
# The viewer answers --version and refuses an option it does not know in
# one line, without opening its window.
viewer=$(dirname "$windows_data")/torvelin.exe
if [ -f "$viewer" ]; then
  out=$(cd "$work" && wine_try 60 "$viewer" --version 2>&1)
  [ $? -eq 0 ] && [[ "$out" == "torvelin 1.1.0"* ]] || fail "torvelin.exe --version said '$out'"
  out=$(cd "$work" && wine_try 60 "$viewer" --frobnicate 2>&1 >/dev/null)
  [ $? -eq 2 ] && [[ "$out" == "torvelin: unknown option '--frobnicate'"* ]] || fail "torvelin.exe --frobnicate said '$out'"
fi
echo "torvelin-data.exe under wine: check, csv, summary and xlsx (with a site) byte for byte as on Linux; no netcdf, said; input and existing files kept"
