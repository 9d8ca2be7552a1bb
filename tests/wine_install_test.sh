#!/usr/bin/env bash
# The Windows installer under wine, as a user would have it: installed
# silently for the current user (no administrator rights asked), its files,
# Start-menu entry, file type, PATH and "Apps" entry where it says; a *.VSs
# file of another name and folder opened by the registered command shows that
# file's first listing page after the listing's keys (compared with
# torvelin-snap's frame); the installed README's examples work from the
# user's folder; torvelin-data.exe double-clicked waits for Enter; while
# torvelin.exe, torvelin-snap.exe or torvelin-data.exe runs the uninstaller
# removes nothing and says so (silently: status 2; else it asks,
# and Retry goes on once the viewer has ended); the uninstaller leaves no file
# and no key of ours, the PATH as it was and *.VSs with the program it had
# before (installed twice over it). Then the same for all users, where wine's
# `start` finds the file type (wine's HKEY_CLASSES_ROOT holds only the
# machine's classes).
# Part "path": the user's PATH in a table of cases, each installed and
# uninstalled: the uninstaller takes off exactly what the installer added, and
# a PATH the installer cannot hold whole is never rewritten.
#   tests/wine_install_test.sh SETUP.exe TORVELIN-SNAP WINEPREFIX VERSION [main|path]
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine_try.sh"
setup=$1 snap=$2 prefix=$(cd "$3" && pwd) version=$4 part=${5:-main}
here=$(cd "$(dirname "$0")" && pwd)
need wine Xvfb xdotool import python3
[ -f "$setup" ] || { echo "SKIP: $setup is not built (make windows)"; exit 77; }
export WINEPREFIX=$prefix WINEDEBUG=-all
timeout 60 wineserver -w
work=$(mktemp -d)
xvfb_pid=""
viewer_pid=""
data_pid=""
snap_pid=""
uninstall_pid=""
user_env='HKCU\Environment'
machine_env='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
cleanup() {
  local pid
  for pid in $viewer_pid $data_pid $snap_pid $uninstall_pid; do
    kill $pid 2>/dev/null && wait $pid 2>/dev/null
  done
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  rm -rf "$work"
  # A viewer that wine's start left running when the test failed would be
  # found by the next run: ended here.
  timeout 60 wineserver -w || wineserver -k
  # The prefix as it was: the user's PATH, no file types of the test's own.
  if [ -n "${path_before+set}" ]; then
    set_value "$user_env" Path "$path_before"
    timeout 60 wineserver -w
  fi
  for key in 'HKCU\Software\Classes\.VSs' 'HKLM\Software\Classes\.VSs' \
             'HKCU\Software\Classes\Lysimeter.Viewer' 'HKLM\Software\Classes\Station.Records'; do
    wine reg delete "$key" /f >/dev/null 2>&1
  done
  timeout 60 wineserver -w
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
# KEY NAME: the value as "TYPE DATA" (the registry type, one blank, the data
# letter for letter), or "none" when there is no such value.
typed_value() {
  local line
  line=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -i -m1 "^    $2    REG_")
  [ -n "$line" ] || { echo none; return; }
  line=${line#    *    }
  echo "${line%%    *} ${line#*    }"
}
# KEY NAME "TYPE DATA" (or "none"): sets the value so.
set_value() {
  if [ "$3" = none ]; then
    wine reg delete "$1" /v "$2" /f >/dev/null 2>&1
    return 0
  fi
  wine reg add "$1" /v "$2" /t "${3%% *}" /d "${3#* }" /f >/dev/null 2>&1 || fail "could not set $2 of $1 to '$3'"
}
# Everything of ours in the prefix: files and folders by name, registry lines
# (but PATHs, which the tests compare whole: the user's may name the folder).
leftovers() {
  find "$prefix/drive_c" -iname '*torvelin*' 2>/dev/null
  grep -i -H 'torvelin' "$prefix"/*.reg 2>/dev/null | grep -v -i ':"Path"=' | head -n 5 | sed 's/^/registry: /'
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
path_before=$(typed_value "$user_env" Path)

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

appdata=$(unixpath "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
dir=$appdata/Programs/torvelin
# The folder as the installer names it, which it adds to the PATH.
folder=$(wine cmd /c echo %LOCALAPPDATA%\\Programs\\torvelin 2>/dev/null | tr -d '\r')

# Installs for the current user, silently, N times over.
install_user() {
  local n
  for n in $(seq "${1:-1}"); do
    wine_try 120 "$setup" /S /CurrentUser || fail "the silent install ended with status $?"
    timeout 60 wineserver -w
  done
}

# --- part "path": the user's PATH ------------------------------------------
# A PATH of exactly N characters, of entries of its own (none is ours).
long_path() {
  python3 -c 'import sys; n = int(sys.argv[1]); s = ";".join("C:\\tools\\t%04d" % i for i in range(n // 14 + 1))[:n]
print(s[:-1] + "x" if s.endswith((";", "\\")) else s)' "$1"
}
# path_case NAME BEFORE INSTALLED EDITED UNINSTALLED [INSTALLS]: the user's
# PATH set to BEFORE ("TYPE DATA" or "none"); after the install(s) it is
# INSTALLED; the user then changes it to EDITED ("-": leaves it); after the
# uninstall it is UNINSTALLED. @ in a value stands for the installed folder.
path_case() {
  local name=$1 before=${2//@/$folder} installed=${3//@/$folder} edited=${4//@/$folder}
  local uninstalled=${5//@/$folder} now
  set_value "$user_env" Path "$before"
  install_user "${6:-1}"
  now=$(typed_value "$user_env" Path)
  [ "$now" = "$installed" ] || fail "PATH $name: after the install it is '$now', not '$installed'"
  [ "$edited" = - ] || set_value "$user_env" Path "$edited"
  uninstall_from HKCU || fail "PATH $name: the uninstaller failed"
  now=$(typed_value "$user_env" Path)
  [ "$now" = "$uninstalled" ] || fail "PATH $name: after the uninstall it is '$now', not '$uninstalled'"
  [ -z "$(leftovers)" ] || { leftovers; fail "PATH $name: the uninstall left these behind"; }
}
if [ "$part" = path ]; then
  # The longest PATH that takes the folder: the PATH the installer then
  # writes (';' and the folder added) is as long as it can read back whole,
  # 1022 characters.
  fits=$((1022 - 1 - ${#folder}))
  p700=$(long_path 700) pfit=$(long_path $fits) pover=$(long_path $((fits + 1))) p1500=$(long_path 1500)
  path_case "of 700 characters" "REG_EXPAND_SZ $p700" "REG_EXPAND_SZ $p700;@" - "REG_EXPAND_SZ $p700"
  path_case "of $fits characters" "REG_EXPAND_SZ $pfit" "REG_EXPAND_SZ $pfit;@" - "REG_EXPAND_SZ $pfit"
  path_case "of $((fits + 1)) characters" "REG_EXPAND_SZ $pover" "REG_EXPAND_SZ $pover" - "REG_EXPAND_SZ $pover"
  path_case "of 1500 characters" "REG_EXPAND_SZ $p1500" "REG_EXPAND_SZ $p1500" - "REG_EXPAND_SZ $p1500"
  path_case "that is not there" none "REG_EXPAND_SZ @" - none
  path_case "that is empty" "REG_SZ " "REG_SZ @" - "REG_SZ "
  path_case "of text without variables, ending in ';'" 'REG_SZ %USERPROFILE%\bin;C:\Tools;' \
    'REG_SZ %USERPROFILE%\bin;C:\Tools;;@' - 'REG_SZ %USERPROFILE%\bin;C:\Tools;'
  upper=$(echo "$folder" | tr a-z A-Z)
  path_case "holding the folder already (the user's)" "REG_EXPAND_SZ C:\\Tools;$upper\\;D:\\bin" \
    "REG_EXPAND_SZ C:\\Tools;$upper\\;D:\\bin" - "REG_EXPAND_SZ C:\\Tools;$upper\\;D:\\bin"
  # The user adds the folder by hand before all and at the end, and an entry
  # after ours: only ours, after D:\bin, goes.
  path_case "with the folder added by hand around ours" 'REG_EXPAND_SZ C:\Tools;D:\bin' \
    'REG_EXPAND_SZ C:\Tools;D:\bin;@' 'REG_EXPAND_SZ @;C:\Tools;D:\bin;@;E:\more;@' 'REG_EXPAND_SZ @;C:\Tools;D:\bin;E:\more;@'
  # The user takes ours off and adds the folder back in capitals: theirs stays.
  path_case "whose entry the user replaced" 'REG_EXPAND_SZ C:\Tools' 'REG_EXPAND_SZ C:\Tools;@' \
    "REG_EXPAND_SZ $upper;C:\\Tools" "REG_EXPAND_SZ $upper;C:\\Tools"
  path_case "installed twice" 'REG_EXPAND_SZ C:\Tools' 'REG_EXPAND_SZ C:\Tools;@' - 'REG_EXPAND_SZ C:\Tools' 2
  # Installed by an earlier installer, which marked only that it had added
  # the folder (TorvelinAddedToPath): its entry goes too.
  set_value "$user_env" Path 'REG_EXPAND_SZ C:\Tools'
  install_user
  apps='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin'
  set_value "$apps" PathEntry none
  set_value "$apps" PathBefore none
  set_value "$apps" TorvelinAddedToPath "REG_DWORD 1"
  [ "$(typed_value "$apps" PathEntry)" = none ] || fail "PATH of an earlier install: PathEntry is still there"
  uninstall_from HKCU || fail "PATH of an earlier install: the uninstaller failed"
  now=$(typed_value "$user_env" Path)
  [ "$now" = 'REG_EXPAND_SZ C:\Tools' ] || fail "PATH of an earlier install: after the uninstall it is '$now'"
  echo "the user's PATH, case by case: installed and uninstalled, as it was after the uninstall"
  exit 0
fi

# --- part "main": for the current user -------------------------------------
set_value "$user_env" Path none
# *.VSs opened in another program before: so again after the uninstall.
wine reg add 'HKCU\Software\Classes\.VSs' /ve /d Lysimeter.Viewer /f >/dev/null 2>&1 &&
  wine reg add 'HKCU\Software\Classes\.VSs\OpenWithProgids' /v Lysimeter.Viewer /d "" /f >/dev/null 2>&1 &&
  wine reg add 'HKCU\Software\Classes\Lysimeter.Viewer\shell\open\command' /ve /d 'viewer.exe "%1"' /f >/dev/null 2>&1 ||
  fail "could not register the file type of another program"
types_before=$(wine reg query 'HKCU\Software\Classes\.VSs' /s 2>/dev/null | tr -d '\r')
# Installed twice: the second install finds *.VSs torvelin's, and the
# program of before is still the one to give back.
install_user 2
startmenu=$(unixpath "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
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
path_now=$(typed_value "$user_env" Path)
[ "$path_now" = "REG_EXPAND_SZ $install_dir" ] || fail "the user's PATH is '$path_now' after the install"
# torvelin-data.exe from the PATH, as in a new Command Prompt.
out=$(wine_try 60 cmd /c torvelin-data.exe --version 2>/dev/null | tr -d '\r')
[[ "$out" == "torvelin-data $version"* ]] || fail "torvelin-data.exe from the PATH said '$out'"
# The installed README's examples of torvelin-snap.exe and torvelin-data.exe,
# as written, one after the other in a Command Prompt started in the user's
# folder (here one of the test's own, with its Documents and Pictures): each
# ends with status 0 and writes what it says.
home=$work/home
mkdir -p "$home/Documents" "$home/Pictures"
{
  printf '@echo off\r\nset USERPROFILE=%s\r\ncd /d "%%USERPROFILE%%"\r\n' "$(winpath "$home")"
  n=0
  tr -d '\r' <"$dir/README.txt" | sed -n 's/^    \(set SAMPLE=.*\|torvelin-snap\.exe .*\|torvelin-data\.exe .*\)$/\1/p' |
    while IFS= read -r line; do
      n=$((n + 1))
      printf '%s\r\nif errorlevel 1 exit /b %d\r\n' "$line" $n
    done
} >"$work/readme.bat"
[ "$(grep -c '^torvelin-' "$work/readme.bat")" -eq 5 ] || { cat "$work/readme.bat"; fail "the README has not the five examples"; }
wine_try 300 cmd /c "$(winpath "$work/readme.bat")" >"$work/readme.out" 2>&1 ||
  { cat "$work/readme.out"; fail "the README's example $? of these failed: $(tr -d '\r' <"$work/readme.bat")"; }
[ -s "$home/Documents/zelvantor.xlsx" ] && [ -s "$home/Documents/zelvantor.csv" ] && [ -s "$home/Pictures/frames/frame-003.png" ] ||
  fail "the README's examples did not write what they say: $(cd "$home" && find . -type f)"

# The registered command, as Explorer runs it on a double-click.
exe=$(unixpath "$(echo "$command" | sed 's/^"\([^"]*\)".*/\1/')")
open_and_compare user wine "$exe" "$(winpath "$file")"
[ -z "$(find "$prefix/drive_c" -iname 'torvelin-*' -path '*Temp*' 2>/dev/null)" ] ||
  fail "the viewer left its private folder in the temporary folder"

# Everything the install is made of, and the PATH: a refused uninstall
# changes none of it.
installed_state() {
  (cd "$dir" && find . -type f -exec md5sum {} + | sort)
  ls -l "$startmenu"
  local key
  for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin' 'HKCU\Software\Classes\.VSs' \
             'HKCU\Software\Classes\torvelin.observations'; do
    wine reg query "$key" /s 2>/dev/null | tr -d '\r'
  done
  typed_value "$user_env" Path
}
state=$(installed_state)
# The uninstaller run silently while WHAT runs: it ends with status 2 (run
# from its folder with _?=, which Apps's copy in the temporary folder gets
# too, so that the status is its own) and changes nothing.
refused() {
  local status
  wine_try 120 "$dir/uninstall.exe" /CurrentUser /S "_?=$install_dir"
  status=$?
  [ $status -eq 2 ] || fail "uninstalling silently while $1 runs: status $status, not 2"
  [ "$(installed_state)" = "$state" ] ||
    { diff <(echo "$state") <(installed_state); fail "uninstalling silently while $1 runs changed the install"; }
}
# The uninstaller's window named NAME (what follows "torvelin VERSION
# Uninstall" in its caption: ": Confirmation", ": Completed", or "" for its
# question), once it shows.
uninstaller_window() {
  timeout 60 xdotool search --sync --name "^torvelin $version Uninstall$1\$" | head -n1
}
# Presses KEY in window WID until the uninstaller's window NAME shows (the
# first key may come before the window takes keys).
press_until() {
  local wid=$1 key=$2 name=$3 i
  for i in $(seq 20); do
    timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key "$key"
    sleep 0.5
    [ -n "$(xdotool search --name "^torvelin $version Uninstall$name\$" 2>/dev/null)" ] && return 0
  done
  return 1
}
# Closes the uninstaller's last page, until no window of it is left.
close_uninstaller() {
  local page i
  page=$(uninstaller_window ': Completed')
  [ -n "$page" ] || return 1
  for i in $(seq 20); do
    [ -z "$(xdotool search --name "^torvelin $version Uninstall" 2>/dev/null)" ] && return 0
    timeout 5 xdotool windowfocus --sync "$page" 2>/dev/null
    xdotool key Return
    sleep 0.5
  done
  return 1
}

# torvelin-data.exe double-clicked: a console of its own, which stays with
# the help until Enter is pressed; from a shell (a pipe) it ends at once, as
# from a Command Prompt. While it waits, it cannot be uninstalled.
out=$(timeout 60 wine "$dir/torvelin-data.exe" </dev/null 2>&1 | tr -d '\r')
[[ "$out" == *"no command given"* ]] || fail "torvelin-data.exe without a console of its own said '$out'"
start_xvfb
timeout 60 wine start /wait "$(winpath "$dir/torvelin-data.exe")" &
data_pid=$!
console=$(timeout 30 xdotool search --sync --name 'torvelin-data\.exe$' | head -n1)
[ -n "$console" ] || fail "torvelin-data.exe double-clicked opened no console"
sleep 2
kill -0 $data_pid 2>/dev/null || fail "torvelin-data.exe double-clicked did not wait for Enter"
refused torvelin-data.exe
for i in $(seq 20); do
  timeout 5 xdotool windowfocus --sync "$console" 2>/dev/null
  xdotool key --window "$console" Return
  for j in $(seq 10); do kill -0 $data_pid 2>/dev/null || break 2; sleep 0.1; done
done
wait $data_pid
status=$?
data_pid=""
[ $status -eq 0 ] || fail "torvelin-data.exe double-clicked: status $status after Enter"

# torvelin-snap.exe at work on the installed sample, day by day (its lines go
# into a pipe nobody reads, so that it keeps running until it is ended).
mkfifo "$work/lines"
exec 8<>"$work/lines"
wine "$dir/torvelin-snap.exe" --data "$install_dir\\TORVELIN.VSs" --out "$(winpath "$work/frames")" \
  --screen listing --date 1941-06-01 --to 1961-01-01 --every 1d >"$work/lines" 2>/dev/null &
snap_pid=$!
for i in $(seq 300); do [ -n "$(ls "$work/frames" 2>/dev/null)" ] && break; sleep 0.1; done
kill -0 $snap_pid 2>/dev/null || fail "torvelin-snap.exe did not keep running"
refused torvelin-snap.exe
kill $snap_pid
wait $snap_pid 2>/dev/null
snap_pid=""
exec 8>&-

# The viewer running (started as the Start-menu entry starts it): the
# uninstaller refuses silently; run as Apps runs it, it asks, and Cancel
# leaves everything; the viewer still takes keys.
start_xvfb
(cd "$dir" && exec wine "$dir/torvelin.exe" "$(winpath "$file")") >"$work/viewer.out" 2>&1 &
viewer_pid=$!
wid=$(timeout 60 xdotool search --sync --name "Zelvantor data presentation" | head -n1)
[ -n "$wid" ] || { cat "$work/viewer.out"; fail "no viewer window to uninstall under"; }
match "$wid" 0 running
refused torvelin.exe
wine "$dir/uninstall.exe" /CurrentUser "_?=$install_dir" >/dev/null 2>&1 &
uninstall_pid=$!
page=$(uninstaller_window ': Confirmation')
[ -n "$page" ] || fail "the uninstaller showed no confirmation"
press_until "$page" Return '' || fail "uninstalling while torvelin.exe runs asked nothing"
press_until "$(uninstaller_window '')" Escape ': Completed' || fail "Cancel did not end the uninstall"
close_uninstaller || fail "the uninstaller did not end after Cancel"
wait $uninstall_pid
status=$?
uninstall_pid=""
[ $status -eq 2 ] || fail "uninstalling while torvelin.exe runs, Cancel: status $status, not 2"
[ "$(installed_state)" = "$state" ] ||
  { diff <(echo "$state") <(installed_state); fail "uninstalling while torvelin.exe runs, Cancel changed the install"; }
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Return
match "$wid" 1 running

# Asked again, the user ends the viewer and chooses Retry: uninstalled.
uninstall=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvelin' UninstallString)
eval "set -- $(echo "$uninstall" | sed 's/\\/\\\\/g')"
wine "$(unixpath "$1")" "${@:2}" >/dev/null 2>&1 &
uninstall_pid=$!
page=$(uninstaller_window ': Confirmation')
[ -n "$page" ] || fail "the uninstaller showed no confirmation"
press_until "$page" Return '' || fail "uninstalling while torvelin.exe runs asked nothing"
kill $viewer_pid
wait $viewer_pid 2>/dev/null
viewer_pid=""
press_until "$(uninstaller_window '')" Return ': Completed' || fail "Retry did not go on once the viewer had ended"
close_uninstaller || fail "the uninstaller did not end after Retry"
wait $uninstall_pid
uninstall_pid=""
timeout 60 wineserver -w
[ -z "$(leftovers)" ] || { leftovers; fail "the uninstall left these behind"; }
[ "$(typed_value "$user_env" Path)" = none ] || fail "the PATH is not as it was (none): '$(typed_value "$user_env" Path)'"
types_after=$(wine reg query 'HKCU\Software\Classes\.VSs' /s 2>/dev/null | tr -d '\r')
[ "$types_after" = "$types_before" ] ||
  { diff <(echo "$types_before") <(echo "$types_after"); fail "*.VSs is not as it was before the install"; }

# --- for all users: wine start finds the file type --------------------------
# *.VSs opened in another program for all users before.
wine reg add 'HKLM\Software\Classes\.VSs' /ve /d Station.Records /f >/dev/null 2>&1 &&
  wine reg add 'HKLM\Software\Classes\Station.Records\shell\open\command' /ve /d 'records.exe "%1"' /f >/dev/null 2>&1 ||
  fail "could not register the file type of another program for all users"
types_before=$(wine reg query 'HKLM\Software\Classes\.VSs' /s 2>/dev/null | tr -d '\r')
machine_path_before=$(typed_value "$machine_env" Path)
wine_try 120 "$setup" /S /AllUsers || fail "the silent install for all users ended with status $?"
timeout 60 wineserver -w
[ "$(reg_default 'HKLM\Software\Classes\.VSs')" = torvelin.observations ] || fail "*.VSs is not torvelin's for all users"
[ -f "$(unixpath "$(wine cmd /c echo %ProgramW6432% 2>/dev/null | tr -d '\r')")/torvelin/torvelin.exe" ] ||
  fail "the install for all users is not in Program Files"
open_and_compare all-users wine start /wait /unix "$file"
uninstall_from HKLM || fail "the uninstaller for all users failed"
[ -z "$(leftovers)" ] || { leftovers; fail "the uninstall for all users left these behind"; }
[ "$(typed_value "$machine_env" Path)" = "$machine_path_before" ] ||
  fail "the machine's PATH is not as it was: '$(typed_value "$machine_env" Path)'"
types_after=$(wine reg query 'HKLM\Software\Classes\.VSs' /s 2>/dev/null | tr -d '\r')
[ "$types_after" = "$types_before" ] ||
  { diff <(echo "$types_before") <(echo "$types_after"); fail "*.VSs for all users is not as it was before the install"; }
echo "installed, opened $(basename "$file") by its file type, refused to uninstall while its programs ran, and uninstalled, for the user and for all users, *.VSs given back"
