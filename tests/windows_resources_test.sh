#!/usr/bin/env bash
# The Windows programs and the installer as Explorer shows them, read back
# from their resources with icoutils: the project's icon in 16, 32, 48 and
# 256 pixels (the 256 one the very picture of packaging/torvelin.png), the
# version of the project and the MIT licence in the version resource.
#   tests/windows_resources_test.sh WINDOWS_BUILD VERSION
set -uo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in wrestool icotool python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (Debian: icoutils)"; exit 77; }
done
[ -f "$build/torvelin.exe" ] || { echo "SKIP: $build/torvelin.exe is not built (make windows)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
IFS=. read -r major minor patch <<<"$version"

for exe in torvelin.exe torvelin-snap.exe torvelin-data.exe "torvelin-$version-setup.exe"; do
  [ -f "$build/$exe" ] || fail "$exe is not built"
  dir=$work/$exe
  mkdir "$dir"
  wrestool -x -t14 "$build/$exe" -o "$dir" 2>/dev/null
  ico=$(ls "$dir"/*.ico 2>/dev/null | head -n1)
  [ -n "$ico" ] || fail "$exe carries no icon"
  sizes=$(icotool -l "$ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | tr '\n' ' ')
  [ "$sizes" = "16 32 48 256 " ] || fail "$exe's icon has the sizes '$sizes', not 16 32 48 256"
  icotool -x -w 256 -o "$dir/icon-256.png" "$ico" || fail "$exe: its 256-pixel icon cannot be read"
  said=$(python3 "$here/pixeldiff.py" "$dir/icon-256.png" "$here/../packaging/torvelin.png") ||
    fail "$exe's 256-pixel icon is not packaging/torvelin.png: $said"
  wrestool -x --raw -t16 "$build/$exe" >"$dir/version.res" 2>/dev/null
  [ -s "$dir/version.res" ] || fail "$exe carries no version resource"
  python3 - "$dir/version.res" "$exe" "$major" "$minor" "$patch" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
exe, major, minor, patch = sys.argv[2], *map(int, sys.argv[3:6])
text = data.decode("utf-16-le", errors="replace")
def value(key):
    at = text.find(key + "\0")
    if at < 0:
        return None
    rest = text[at + len(key) + 1:].lstrip("\0")
    return rest.split("\0", 1)[0]
# VS_FIXEDFILEINFO: the signature, then the structure's version and the
# file version, most significant half first.
sig = data.find(struct.pack("<I", 0xFEEF04BD))
if sig < 0:
    sys.exit(f"FAIL: {exe}: no fixed file information in its version resource")
ms, ls = struct.unpack_from("<II", data, sig + 8)
fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
want = f"{major}.{minor}.{patch}"
problems = []
if fixed != (major, minor, patch, 0):
    problems.append(f"file version {fixed}")
if value("ProductVersion") != want:
    problems.append(f"ProductVersion {value('ProductVersion')!r}")
copyright = value("LegalCopyright") or ""
if "MIT" not in copyright or "The torvelin developers" not in copyright or "2026" not in copyright:
    problems.append(f"LegalCopyright {copyright!r}")
if problems:
    sys.exit(f"FAIL: {exe}: " + ", ".join(problems) + f" (wanted version {want} and the MIT licence)")
PY
done
echo "the programs and the installer carry the icon, version $version and the MIT licence"
