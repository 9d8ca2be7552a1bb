#!/usr/bin/env bash
# Installing and packaging as a user or a packager would: `cmake --install`
# into a scratch root, the Debian package unpacked with dpkg -x, the installed
# programs run, lintian on the package, the launcher a file manager uses, the
# AppStream metainfo, the RPM package's files (and rpmlint), and under Xvfb
# the menu entry opening the sample and torvelin FILE opening that file.
#   tests/package_test.sh BUILD_DIR
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
viewer_pid=""
xvfb_pid=""
fail() { echo "FAIL: $*"; exit 1; }

# --- cmake --install ------------------------------------------------------
DESTDIR=$work/inst cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
root=$work/inst/usr
for f in bin/torvelin-snap bin/torvelin-data bin/torvelin-open \
         share/man/man1/torvelin.1.gz share/man/man1/torvelin-snap.1.gz share/man/man1/torvelin-data.1.gz \
         share/man/man1/torvelin-open.1.gz share/torvelin/TORVELIN.VSs share/doc/torvelin/README.md \
         share/doc/torvelin/behaviour.md share/doc/torvelin/tools.md share/doc/torvelin/running.md share/doc/torvelin/copyright; do
  [ -e "$root/$f" ] || fail "cmake --install left out $f"
done
cmp -s "$root/share/torvelin/TORVELIN.VSs" "$(dirname "$0")/../data/TORVELIN.VSs" || fail "the installed sample differs"
# The Python module (when the build has it), where Debian's python3 finds
# it: module_reads DIST_PACKAGES SAMPLE reads the sample with the module
# installed there.
module_reads() {
  PYTHONPATH=$1 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, torvelin
assert torvelin.__file__.startswith(sys.argv[1]), torvelin.__file__
frame = torvelin.read(sys.argv[2])
assert len(frame) == 7519 and frame["rain [mm]"].iloc[1] == 5.8, frame.head()
' "$1" "$2"
}
if [ -d "$build/python/torvelin" ]; then
  pkgs=$root/lib/python3/dist-packages/torvelin
  [ -e "$pkgs/__init__.py" ] || fail "cmake --install left out the Python module's __init__.py"
  ls "$pkgs"/_torvelin.cpython-*.so >/dev/null 2>&1 || fail "cmake --install left out the compiled _torvelin"
  if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
    module_reads "$root/lib/python3/dist-packages" "$root/share/torvelin/TORVELIN.VSs" ||
      fail "the installed module does not read the installed sample"
  fi
fi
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
  # folder; an option it does not know is one line and status 2.
  mkdir "$work/empty"
  out=$(cd "$work/empty" && "$root/bin/torvelin" --version) || fail "torvelin --version: status $?"
  [[ "$out" =~ ^torvelin\ 1\.1\.0(\ \(git\ [0-9a-f]+(-dirty)?\))?$ ]] || fail "torvelin --version said '$out'"
  (cd "$work/empty" && "$root/bin/torvelin" --help) | grep -q "^usage: torvelin \[FILE\] \[--date" || fail "torvelin --help"
  (cd "$work/empty" && "$root/bin/torvelin" --frobnicate TORVELIN.VSs) >"$work/out" 2>"$work/err"
  status=$?
  [ $status -eq 2 ] || fail "torvelin --frobnicate: status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "unknown option '--frobnicate'" "$work/err" ||
    fail "torvelin --frobnicate said: $(cat "$work/err")"
  [ -z "$(ls -A "$work/empty")" ] || fail "the viewer's arguments touched the data folder"
fi

# --- torvelin-open, with a stand-in viewer that tells what it was given ----
cat >"$work/viewer" <<VIEWER
#!/bin/sh
{ echo "\$#"; printf '%s\\n' "\$@"; } >"$work/viewer.log"
printf '%s\\0' "\$@" >"$work/viewer.args"
exit 3
VIEWER
chmod +x "$work/viewer"
mkdir -p "$work/records" "$work/tmp"
printf '%096d' 0 >"$work/records/-lysimeter 1950.dat"
# A file of any name, even one that looks like an option, by its full name;
# nothing is made in the temporary folder.
(cd "$work/records" && TMPDIR=$work/tmp TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "-lysimeter 1950.dat")
status=$?
[ $status -eq 3 ] || fail "torvelin-open passed on status $status, not the viewer's 3"
[ "$(sed -n 1p "$work/viewer.log")" = 1 ] || fail "torvelin-open gave the viewer $(sed -n 1p "$work/viewer.log") arguments"
[ "$(sed -n 2p "$work/viewer.log")" = "$work/records/-lysimeter 1950.dat" ] ||
  fail "torvelin-open gave the viewer '$(sed -n 2p "$work/viewer.log")'"
[ -z "$(ls -A "$work/tmp")" ] || fail "torvelin-open left $(ls "$work/tmp") behind"
# Without a file, the sample installed beside it.
TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open"
[ "$(sed -n 2p "$work/viewer.log")" = "$root/share/torvelin/TORVELIN.VSs" ] ||
  fail "torvelin-open without a file gave '$(sed -n 2p "$work/viewer.log")'"
TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$work/records/none" 2>"$work/err"
[ $? -eq 2 ] || fail "torvelin-open on a missing file"
# Every byte of the name is handed over: a line end at its end too (beside
# the name without it, which a command substitution would have made of it).
nl='
'
printf '%096d' 0 >"$work/records/lysimeter"
printf '%096d' 0 >"$work/records/lysimeter$nl"
(cd "$work/records" && TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "lysimeter$nl")
printf '%s\0' "$work/records/lysimeter$nl" | cmp -s - "$work/viewer.args" ||
  fail "torvelin-open gave the viewer '$(od -c "$work/viewer.args")', not the name ending in a line end"
TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$work/records/lysimeter$nl"
printf '%s\0' "$work/records/lysimeter$nl" | cmp -s - "$work/viewer.args" ||
  fail "torvelin-open gave the viewer '$(od -c "$work/viewer.args")' for a full name ending in a line end"
# An empty name is no file (not the sample); a name's control characters
# are shown as \xNN, never sent to the terminal.
rm -f "$work/viewer.args"
(cd "$work/records" && TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "") 2>"$work/err"
[ $? -eq 2 ] || fail "torvelin-open '' did not end with status 2"
[ "$(cat "$work/err")" = "torvelin-open: the file's name is empty; without FILE it opens the sample record" ] ||
  fail "torvelin-open '' said: $(cat "$work/err")"
[ ! -e "$work/viewer.args" ] || fail "torvelin-open '' ran the viewer"
(cd "$work/records" && TORVELIN_VIEWER=$work/viewer "$root/bin/torvelin-open" "$(printf 'no\033[31m\a\302\233%%s\ne')") 2>"$work/err"
[ $? -eq 2 ] || fail "torvelin-open on a missing name of control characters"
[ "$(cat "$work/err")" = 'torvelin-open: no\x1B[31m\x07\x9B%s\x0Ae: no such file' ] ||
  fail "torvelin-open said: $(cat -v "$work/err")"
[ ! -e "$work/viewer.args" ] || fail "torvelin-open ran the viewer on a missing file"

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
if [ -d "$build/python/torvelin" ]; then
  [[ "$depends" == *"python3 (>= 3."* ]] || fail "the package does not depend on the module's python3: $depends"
  ls "$work/root/usr/lib/python3/dist-packages/torvelin/"_torvelin.cpython-*.so >/dev/null 2>&1 ||
    fail "the package holds no compiled _torvelin"
  if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
    module_reads "$work/root/usr/lib/python3/dist-packages" "$work/root/usr/share/torvelin/TORVELIN.VSs" ||
      fail "the packaged module does not read the packaged sample"
  fi
fi
for p in torvelin-snap torvelin-data torvelin; do
  [ -e "$work/root/usr/bin/$p" ] || continue
  out=$("$work/root/usr/bin/$p" --version) || fail "$p --version from the package: status $?"
  [[ "$out" == "$p 1.1.0"* ]] || fail "$p --version from the package said '$out'"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { grep -v "root privileges" "$work/lintian.log"; fail "lintian reports errors"; }
fi

# --- the RPM package: the same files -----------------------------------------
rpm=$(ls "$work"/pkg/torvelin-1.1.0-*.rpm 2>/dev/null | head -n1)
if command -v rpmbuild >/dev/null; then
  [ -n "$rpm" ] || fail "rpmbuild is there but cpack made no torvelin-1.1.0-*.rpm"
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/deb.list"
  grep -v '/$' "$work/deb.list" | sort >"$work/deb.files"
  # rpm lists the package's own folders too: those are folders in the .deb.
  rpm -qlp "$rpm" 2>/dev/null | sort | while read -r f; do grep -qx "$f/" "$work/deb.list" || echo "$f"; done >"$work/rpm.files"
  diff "$work/deb.files" "$work/rpm.files" >"$work/files.diff" ||
    { cat "$work/files.diff"; fail "the .rpm and the .deb hold different files (< .deb, > .rpm)"; }
  [ "$(rpm -qp --qf '%{LICENSE}' "$rpm" 2>/dev/null)" = MIT ] || fail "the .rpm does not say MIT"
  if command -v rpmlint >/dev/null; then
    rpmlint -c "$(dirname "$0")/../packaging/rpmlint.toml" "$rpm" >"$work/rpmlint.log" 2>&1
    grep -q " 0 errors, 0 warnings" "$work/rpmlint.log" || { cat "$work/rpmlint.log"; fail "rpmlint"; }
  fi
fi

# --- the menu entry and torvelin FILE, in a window under Xvfb ---------------
if [ -e "$work/root/usr/bin/torvelin" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
   command -v import >/dev/null; then
  snap=$work/root/usr/bin/torvelin-snap
  write_days "$work/records/station 1941.VSs" 11
  trap 'kill $viewer_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
  # Runs COMMAND in an empty folder (as a menu does, from the home folder) and
  # shows its window through the language screen and the menu to the listing,
  # each equal to the headless frame of the file it should show; then the
  # menu's stop entry, which ends it with status 0.
  run_window() {
    local tag=$1 data=$2 wid said
    shift 2
    "$snap" --data "$data" --out "$work/snap-$tag" --scale 2 --keys "enter enter enter down down down down down" \
      >/dev/null || fail "torvelin-snap on $data"
    # A display of its own: keys of the viewer before cannot reach this one.
    start_xvfb
    (cd "$work/empty" && exec "$@") >"$work/viewer.log" 2>&1 &
    viewer_pid=$!
    wid=$(timeout 20 xdotool search --sync --pid $viewer_pid --name "Zelvantor data presentation" | head -n1)
    [ -n "$wid" ] || { cat "$work/viewer.log"; fail "$tag: no window"; }
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    for step in 0:Return 1:Return 2:Return 3:Down 4:Down 5:Down 6:Down 7:Down 8:Return; do
      local n=${step%%:*} key=${step#*:}
      for i in $(seq 100); do
        import -window "$wid" "$work/shot.png" 2>/dev/null
        said=$(python3 "$(dirname "$0")/pixeldiff.py" "$work/shot.png" "$work/snap-$tag/frame-00$n.png") && break
        sleep 0.1
      done
      if [ -n "$said" ]; then
        mkdir -p test-frames
        cp "$work/shot.png" "test-frames/package-$tag-$n.png"
        fail "$tag: the window is not frame $n of $data: $said (saved as test-frames/package-$tag-$n.png)"
      fi
      xdotool key --window "$wid" "$key"
    done
    for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
    wait $viewer_pid
    local status=$?
    viewer_pid=""
    [ $status -eq 0 ] || { cat "$work/viewer.log"; fail "$tag: the viewer ended with status $status"; }
    kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
    xvfb_pid=""
  }
  # The menu entry's command, without a file: the sample.
  exec_line=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/torvelin.desktop")
  command=${exec_line% %f}
  [ "$command" != "$exec_line" ] || fail "the menu entry takes no file: Exec=$exec_line"
  run_window menu "$work/root/usr/share/torvelin/TORVELIN.VSs" "$work/root/usr/bin/$command"
  # torvelin FILE, a file of another name: reached through a private folder,
  # removed when the viewer ends.
  mkdir -p "$work/tmp2"
  run_window file "$work/records/station 1941.VSs" env TMPDIR="$work/tmp2" "$work/root/usr/bin/torvelin" "$work/records/station 1941.VSs"
  [ -z "$(ls -A "$work/tmp2")" ] || fail "torvelin FILE left $(ls "$work/tmp2") in the temporary folder"
fi
echo "installed and packaged: $(basename "$deb")${rpm:+ and $(basename "$rpm")}; Depends: $depends"
