#!/usr/bin/env bash
# torvelin-snap by date on a large file: the most memory it takes, for a day
# it finds at once, a day far into the file and a day the file does not hold
# (a whole pass; said and refused). The file is written in a temporary folder and removed.
#   bench/snap_memory.sh BUILD_DIR [RECORDS]
set -uo pipefail
build=${1:-build}
records=${2:-3000000}
snap=$build/torvelin-snap
[ -x "$snap" ] || { echo "snap_memory.sh: $snap is not built"; exit 1; }
[ -x /usr/bin/time ] || { echo "snap_memory.sh: /usr/bin/time is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/big.VSs" "$records" <<'PY'
import datetime, sys
n = int(sys.argv[2])
first = datetime.date(1941, 6, 1).toordinal()
with open(sys.argv[1], "wb", buffering=1 << 24) as f:
    for start in range(0, n, 100000):
        f.write(b"".join(("ZELV " + datetime.date.fromordinal(first + min(i, 2900000)).strftime("%Y%m%d")).ljust(96).encode()
                         for i in range(start, min(n, start + 100000))))
PY
size=$(du -m "$work/big.VSs" | cut -f1)
echo "torvelin-snap --screen wells --date D on a file of $records records ($size MB):"
for d in 1950-03-01 5000-01-01 1941-05-01; do
  /usr/bin/time -f "%M %e" -o "$work/time" "$snap" --data "$work/big.VSs" --out "$work/out" --screen wells \
    --date $d >/dev/null 2>&1
  read -r kb s < <(tail -n1 "$work/time")
  awk -v d="$d" -v kb="$kb" -v s="$s" 'BEGIN { printf "  %-10s %6.1f MB at most, %5.2f s\n", d, kb / 1024, s }'
done
