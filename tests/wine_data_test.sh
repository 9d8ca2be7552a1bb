#!/usr/bin/env bash
# torvelin-data.exe under wine says, byte for byte, what the Linux
# torvelin-data says (check, csv, summary, to standard output and to a file,
# with their statuses), on the sample and on a damaged file, and keeps the
# output rules: never over its input, sample never over a file without
# --force.
set -uo pipefail
linux_data=$1 windows_data=$2 prefix=$3 sample=$4
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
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
  for cmd in check csv summary; do
    "$linux_data" $cmd TORVELIN.VSs >"linux-$cmd.out" 2>"linux-$cmd.err"
    want=$?
    timeout 120 wine "$windows_data" $cmd TORVELIN.VSs >"windows-$cmd.out" 2>"windows-$cmd.err"
    got=$?
    [ $got -eq $want ] || fail "$set: $cmd ended with $got under wine, $want on Linux"
    cmp -s "linux-$cmd.out" "windows-$cmd.out" ||
      fail "$set: $cmd wrote other bytes under wine: $(cmp "linux-$cmd.out" "windows-$cmd.out" 2>&1)"
    # Messages are text: Windows ends their lines with CR LF. Lines of wine's
    # own (its services starting or failing beside the program) are not the
    # program's.
    tr -d '\r' <"windows-$cmd.err" | grep -v '^wine: ' >"windows-$cmd.msg"
    cmp -s "linux-$cmd.err" "windows-$cmd.msg" ||
      fail "$set: $cmd said other things under wine: $(diff "linux-$cmd.err" "windows-$cmd.msg" | head -5)"
  done
  timeout 120 wine "$windows_data" csv -o out.csv TORVELIN.VSs 2>/dev/null
  cmp -s out.csv linux-csv.out || fail "$set: csv -o out.csv differs from the Linux CSV"
done

# The output rules on Windows' file system.
cd "$work/sample"
: >err
before=$(ls -A | sort)
timeout 60 wine "$windows_data" csv -o TORVELIN.VSs TORVELIN.VSs >/dev/null 2>err
[ $? -eq 2 ] || fail "csv over its own input did not end with status 2"
cmp -s TORVELIN.VSs "$sample" || fail "csv over its own input changed the observation file"
timeout 60 wine "$windows_data" sample -o TORVELIN.VSs >/dev/null 2>err
[ $? -eq 2 ] || fail "sample over an existing file without --force did not end with status 2"
cmp -s TORVELIN.VSs "$sample" || fail "sample without --force changed the observation file"
grep -q "force" err || fail "sample without --force did not say why: $(cat err)"
[ "$(ls -A | sort)" = "$before" ] || fail "a refused output left files behind: $(ls -A | tr "\n" " ")"
# The viewer answers --version, and refuses a missing file or an unknown
# option in one line, without opening its window.
viewer=$(dirname "$windows_data")/torvelin.exe
if [ -f "$viewer" ]; then
  out=$(cd "$work" && timeout 60 wine "$viewer" --version 2>&1)
  [ $? -eq 0 ] && [[ "$out" == "torvelin 1.1.0"* ]] || fail "torvelin.exe --version said '$out'"
  out=$(cd "$work" && timeout 60 wine "$viewer" none.VSs 2>&1 >/dev/null | tr -d '\r')
  [ $? -eq 2 ] && grep -qx "torvelin: none.VSs: no such file" <<<"$out" || fail "torvelin.exe none.VSs said '$out'"
  out=$(cd "$work" && timeout 60 wine "$viewer" --frobnicate 2>&1 >/dev/null | tr -d '\r')
  [ $? -eq 2 ] && grep -q "^torvelin: unknown option" <<<"$out" || fail "torvelin.exe --frobnicate said '$out'"
fi
echo "torvelin-data.exe under wine: check, csv and summary byte for byte as on Linux; input and existing files kept"
