#!/usr/bin/env bash
# The Windows installer under wine, as a user would have it: installed
# silently for the current user (no administrator rights asked), its files,
# Start-menu entry, file type, PATH and "Apps" entry where it says; a *.VSs
# file of another name and folder opened by the registered command shows that
# file's first listing page after the listing's keys (compared with
# torvelin-snap's frame); the uninstaller leaves no file and no key of ours and
# the PATH as it was; torvelin-data.exe double-clicked waits for Enter. Then the same for all users, where wine's `start` finds
# the file type (wine's HKEY_CLASSES_ROOT holds only the machine's classes).
#   tests/wine_install_test.sh SETUP.exe TORVELIN-SNAP WINEPREFIX VERSION
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine_try.sh"
setup=$1 snap=$2 prefix=$(cd "$3" && pwd) version=$4
here=$(cd "$(dirname "$0")" && pwd)
need wine Xvfb xdotool import python3
[ -f "$setup" ] || { echo "SKIP: $setup is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
timeout 60 wineserver -w
work=$(mktemp -d)
xvfb_pid=""
viewer_pid=""
data_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill $viewer_pid 2>/dev/null && wait $viewer_pid 2>/dev/null
  [ -n "$data_pid" ] && kill $data_pid 2>/dev/null && wait $data_pid 2>/dev/null
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  rm -rf "$work"
  # A viewer that wine's start left running when the test failed would be
  # found by the next run: ended here.
  timeout 60 wineserver -w || wineserver -k
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Windows' name of a Linux path, and the Linux path of a Windows name.
winpath() { echo "Z:$1" | tr / '\\'; }
unixpath() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
reg_value() {  # KEY NAME: the value's data, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
reg_default() {
  wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'
}
# Everything of ours in the prefix: files and folders by name, registry lines.
leftovers() {
  find "$prefix/drive_c" -iname '*torvelin*' 2>/dev/null
  grep -il 'torvelin' "$prefix"/*.reg 2>/dev/null | sed 's/^/registry: /'
  grep -i -h 'torvelin' "$prefix"/*.reg 2>/dev/null | head -n 5
}

# A file of 40 days that is not the sample, in a folder with a blank in its name.
mkdir "$work/my records"
file="$work/my records/station 1941.VSs"
write_days "$file" 13
scale=2
"$snap" --data "$file" --out "$work/snap" --scale $scale --keys "enter enter enter down down down down down" >"$work/snap.log" 2>&1 ||
  { cat "$work/snap.log"; fail "torvelin-snap"; }

# Runs the uninstaller an Apps entry of HIVE names, silently, and waits for it.
uninstall_from() {
  local uninstall
  uninstall=$(reg_value "$1\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin" UninstallString)
  [ -n "$uninstall" ] || return 1
  eval "set -- $(echo "$uninstall" | sed 's/\\/\\\\/g')"
  wine_try 120 "$(unixpath "$1")" "${@:2}" /S || return 1
  timeout 60 wineserver -w
}
# What an earlier run that failed may have left in the shared prefix.
uninstall_from HKCU
uninstall_from HKLM
find "$prefix/drive_c" -ipath '*Temp*' -iname 'torvelin-*' -prune -exec rm -rf {} + 2>/dev/null
rm -rf "$prefix/drive_c/Program Files/torvelin" "$prefix"/drive_c/users/*/AppData/Local/Programs/torvelin
[ -z "$(leftovers)" ] || { leftovers; fail "the prefix holds torvelin before the install"; }
path_before=$(reg_value 'HKCU\Environment' Path)

# A display of its own for each window: keys typed into one cannot reach the next.

# Shows window WID's client area until it equals frame N of the headless run
# (language screen, menu, listing, menu, the menu's entries down to the
# last), or fails saying where it differs.
match() {
  local wid=$1 n=$2 tag=$3 said=""
  local cw=$((640 * scale)) ch=$((480 * scale))
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local left=$(((WIDTH - cw) / 2))
  local top=$((HEIGHT - ch - left))
  local until=$((SECONDS + 20))
  while [ $SECONDS -lt $until ]; do
    import -window "$wid" -crop "${cw}x${ch}+${left}+${top}" +repage "$work/shot.png" 2>/dev/null
    said=$(python3 "$here/pixeldiff.py" "$work/shot.png" "$work/snap/frame-00$n.png") && return 0
    sleep 0.1
  done
  mkdir -p test-frames
  cp "$work/shot.png" "test-frames/wine-install-$tag-$n.png"
  fail "$tag: the window is not frame $n of the file: $said (saved as test-frames/wine-install-$tag-$n.png)"
}

# Starts COMMAND (a viewer on $file), finds its window, types the listing's
# keys and compares the client area with the headless frame; then the keys
# back to the menu and its stop entry end the viewer with status 0.
open_and_compare() {
  local tag=$1
  shift
  start_xvfb
  "$@" >"$work/viewer.out" 2>&1 &
  viewer_pid=$!
  local wid
  wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
  [ -n "$wid" ] || { cat "$work/viewer.out"; fail "$tag: no viewer window"; }
  timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  match "$wid" 0 "$tag" && xdotool key Return && match "$wid" 1 "$tag" && xdotool key Return && match "$wid" 2 "$tag"
  # Back to the menu (the listing's bar starts on its stop cell), then the
  # menu's last entry.
  xdotool key Return
  match "$wid" 3 "$tag"
  for n in 4 5 6 7 8; do
    xdotool key Down
    match "$wid" $n "$tag"
  done
  xdotool key Return
  for i in $(seq 100); do kill -0 $viewer_pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $viewer_pid 2>/dev/null && fail "$tag: the viewer did not end on the menu's stop entry"
  wait $viewer_pid
  local status=$?
  viewer_pid=""
  [ $status -eq 0 ] || { cat "$work/viewer.out"; fail "$tag: the viewer ended with status $status"; }
}

# --- for the current user ---------------------------------------------------
wine_try 120 "$setup" /S /CurrentUser || fail "the silent install ended with status $?"
timeout 60 wineserver -w
appdata=$(unixpath "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
startmenu=$(unixpath "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
dir=$appdata/Programs/torvelin
for f in torvelin.exe torvelin-snap.exe torvelin-data.exe TORVELIN.VSs README.txt LICENSE.txt uninstall.exe; do
  [ -f "$dir/$f" ] || fail "the installer left out $dir/$f"
done
[ -f "$startmenu/torvelin.lnk" ] || fail "no Start-menu entry in $startmenu"
grep -q "MIT License" "$dir/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
install_dir=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin' InstallLocation)
[ "$(unixpath "$install_dir")" = "$dir" ] || fail "the Apps entry gives the folder '$install_dir'"
[ "$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin' DisplayVersion)" = "$version" ] ||
  fail "the Apps entry's version is not $version"
uninstall=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin' UninstallString)
[[ "$uninstall" == *uninstall.exe* ]] || fail "the Apps entry has no uninstaller: '$uninstall'"
vss=$(reg_default 'HKCU\Software\Classes\.VSs')
[ "$vss" = torvelin.observations ] || { wine reg query 'HKCU\Software\Classes\.VSs' /s; fail "*.VSs is not registered: '$vss'"; }
command=$(reg_default 'HKCU\Software\Classes\torvelin.observations\shell\open\command')
[ "$command" = "\"$install_dir\\torvelin.exe\" \"%1\"" ] || fail "the file type's command is '$command'"
path_now=$(reg_value 'HKCU\Environment' Path)
case ";$path_now;" in *";$install_dir;"*) ;; *) false ;; esac || fail "the folder is not on the user's PATH: '$path_now'"
# torvelin-data.exe from the PATH, as in a new Command Prompt.
out=$(wine_try 60 cmd /c torvelin-data.exe --version 2>/dev/null | tr -d '\r')
[[ "$out" == "torvelin-data $version"* ]] || fail "torvelin-data.exe from the PATH said '$out'"

# The registered command, as Explorer runs it on a double-click.
exe=$(unixpath "$(echo "$command" | sed 's/^"\([^"]*\)".*/\1/')")
open_and_compare user wine "$exe" "$(winpath "$file")"
[ -z "$(find "$prefix/drive_c" -iname 'torvelin-*' -path '*Temp*' 2>/dev/null)" ] ||
  fail "the viewer left its private folder in the temporary folder"

# torvelin-data.exe double-clicked: a console of its own, which stays with
# the help until Enter is pressed; from a shell (a pipe) it ends at once, as
# from a Command Prompt.
out=$(timeout 60 wine "$dir/torvelin-data.exe" </dev/null 2>&1 | tr -d '\r')
[[ "$out" == *"no command given"* ]] || fail "torvelin-data.exe without a console of its own said '$out'"
start_xvfb
timeout 60 wine start /wait "$(winpath "$dir/torvelin-data.exe")" &
data_pid=$!
console=$(timeout 30 xdotool search --sync --name 'torvelin-data\.exe$' | head -n1)
[ -n "$console" ] || fail "torvelin-data.exe double-clicked opened no console"
sleep 2
kill -0 $data_pid 2>/dev/null || fail "torvelin-data.exe double-clicked did not wait for Enter"
for i in $(seq 20); do
  timeout 5 xdotool windowfocus --sync "$console" 2>/dev/null
  xdotool key --window "$console" Return
  for j in $(seq 10); do kill -0 $data_pid 2>/dev/null || break 2; sleep 0.1; done
done
wait $data_pid
status=$?
data_pid=""
[ $status -eq 0 ] || fail "torvelin-data.exe double-clicked: status $status after Enter"

# The uninstaller, as Apps runs it (silently): it copies itself away and
# runs from there, so wait for the prefix's last process.
uninstall_from HKCU || fail "the uninstaller failed"
[ -z "$(leftovers)" ] || { leftovers; fail "the uninstall left these behind"; }
[ "$(reg_value 'HKCU\Environment' Path)" = "$path_before" ] || fail "the PATH is not as it was: '$(reg_value 'HKCU\Environment' Path)'"

# --- for all users: wine start finds the file type --------------------------
wine_try 120 "$setup" /S /AllUsers || fail "the silent install for all users ended with status $?"
timeout 60 wineserver -w
[ -f "$(unixpath "$(wine cmd /c echo %ProgramW6432% 2>/dev/null | tr -d '\r')")/torvelin/torvelin.exe" ] ||
  fail "the install for all users is not in Program Files"
open_and_compare all-users wine start /wait /unix "$file"
uninstall_from HKLM || fail "the uninstaller for all users failed"
[ -z "$(leftovers)" ] || { leftovers; fail "the uninstall for all users left these behind"; }
echo "installed, opened $(basename "$file") by its file type and uninstalled, for the user and for all users"
