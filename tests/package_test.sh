#!/usr/bin/env bash
# Installing and packaging as a user or a packager would: `cmake --install`
# into a scratch root, the Debian package unpacked with dpkg -x, the installed
# programs run, lintian on the package, and the launcher a file manager uses.
#   tests/package_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --- cmake --install ------------------------------------------------------
DESTDIR=$work/inst cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
root=$work/inst/usr
for f in bin/torvelin-snap bin/torvelin-data bin/torvelin-open \
         share/man/man1/torvelin.1.gz share/man/man1/torvelin-snap.1.gz share/man/man1/torvelin-data.1.gz \
         share/man/man1/torvelin-open.1.gz share/torvelin/TORVELIN.VSs share/doc/torvelin/README.md \
         share/doc/torvelin/behaviour.md share/doc/torvelin/copyright; do
  [ -e "$root/$f" ] || fail "cmake --install left out $f"
done
cmp -s "$root/share/torvelin/TORVELIN.VSs" "$(dirname "$0")/../data/TORVELIN.VSs" || fail "the installed sample differs"
if [ -e "$build/torvelin" ]; then
  for f in bin/torvelin share/applications/torvelin.desktop share/icons/hicolor/256x256/apps/torvelin.png \
           share/mime/packages/torvelin.xml; do
    [ -e "$root/$f" ] || fail "cmake --install left out $f"
  done
  for size in 16 32 48 64 128 256; do
    [ -e "$root/share/icons/hicolor/${size}x$size/apps/torvelin.png" ] || fail "no $size-pixel icon"
  done
  [ -e "$root/share/metainfo/org.zelvantor.torvelin.metainfo.xml" ] || fail "no AppStream metainfo"
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.zelvantor.torvelin.metainfo.xml" \
      >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
    grep -q "^[IWE]:" "$work/appstream.log" && { cat "$work/appstream.log"; fail "appstreamcli has remarks"; }
  fi
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/torvelin.desktop" || fail "desktop-file-validate"
  fi
  # The viewer answers --help and --version without touching the data
  # folder; a FILE that is missing or a folder, an unknown option or two
  # files are one line and status 2.
  mkdir "$work/empty"
  out=$(cd "$work/empty" && "$root/bin/torvelin" --version) || fail "torvelin --version: status $?"
  [[ "$out" =~ ^torvelin\ 1\.1\.0(\ \(git\ [0-9a-f]+(-dirty)?\))?$ ]] || fail "torvelin --version said '$out'"
  (cd "$work/empty" && "$root/bin/torvelin" --help) | grep -q "^usage: torvelin \[FILE\]$" || fail "torvelin --help"
  for args in "TORVELIN.VSs|no such file" ".|a folder" "--frobnicate|unknown option" "a.VSs b.VSs|more than one file"; do
    IFS='|' read -r arg want <<<"$args"
    # shellcheck disable=SC2086
    (cd "$work/empty" && "$root/bin/torvelin" $arg) >"$work/out" 2>"$work/err"
    status=$?
    [ $status -eq 2 ] || fail "torvelin $arg: status $status, not 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$want" "$work/err" || fail "torvelin $arg said: $(cat "$work/err")"
  done
  [ -z "$(ls -A "$work/empty")" ] || fail "the viewer's arguments touched the data folder"
fi

# --- torvelin-open, with a stand-in viewer that tells where it ran --------
cat >"$work/viewer" <<VIEWER
#!/bin/sh
{ pwd; readlink TORVELIN.VSs || echo "(no link)"; } >"$work/viewer.log"
exit 3
VIEWER
chmod +x "$work/viewer"
mkdir -p "$work/records" "$work/tmp"
printf '%096d' 0 >"$work/records/lysimeter 1950.dat"
printf '%096d' 0 >"$work/records/TORVELIN.VSs"
TMPDIR=$work/tmp TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$work/records/lysimeter 1950.dat"
status=$?
[ $status -eq 3 ] || fail "torvelin-open passed on status $status, not the viewer's 3"
ran=$(sed -n 1p "$work/viewer.log")
link=$(sed -n 2p "$work/viewer.log")
[[ "$ran" == "$work/tmp/torvelin-open."* ]] || fail "torvelin-open ran the viewer in $ran"
[ "$link" = "$work/records/lysimeter 1950.dat" ] || fail "the link points to '$link'"
[ -z "$(ls -A "$work/tmp")" ] || fail "torvelin-open left $(ls "$work/tmp") behind"
TMPDIR=$work/tmp TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$work/records/TORVELIN.VSs"
[ "$(sed -n 1p "$work/viewer.log")" = "$work/records" ] || fail "a TORVELIN.VSs is opened in its own folder"
TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$work/records/none" 2>"$work/err"
[ $? -eq 2 ] || fail "torvelin-open on a missing file"

# --- the Debian package -----------------------------------------------------
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
(cd "$build" && cpack -B "$work/pkg") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/torvelin_1.1.0_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no torvelin_1.1.0_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libc6* && "$depends" == *libstdc++6* ]] || fail "the package does not depend on the C and C++ libraries: $depends"
if [ -e "$build/torvelin" ]; then
  [[ "$depends" == *libsdl2-2.0-0* ]] || fail "the package does not depend on SDL2: $depends"
fi
dpkg -x "$deb" "$work/root"
for p in torvelin-snap torvelin-data torvelin; do
  [ -e "$work/root/usr/bin/$p" ] || continue
  out=$("$work/root/usr/bin/$p" --version) || fail "$p --version from the package: status $?"
  [[ "$out" == "$p 1.1.0"* ]] || fail "$p --version from the package said '$out'"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { grep -v "root privileges" "$work/lintian.log"; fail "lintian reports errors"; }
fi
echo "installed and packaged: $(basename "$deb"); Depends: $depends"
