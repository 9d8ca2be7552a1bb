#!/usr/bin/env bash
# Installs the Debian packages torvelin needs for a goal, when they are missing.
# Works on Debian and Ubuntu; uses sudo when not root.
#   tools/setup-deps.sh viewer   what building and running the viewer and its
#                                tools needs: a compiler, CMake and SDL 2 (make run)
#   tools/setup-deps.sh [test]   everything: the tests, the browser and Windows
#                                builds, the packages (make test)
set -euo pipefail
goal=${1:-test}
case $goal in viewer|test) ;; *) echo "usage: $0 [viewer|test]" >&2; exit 2 ;; esac
packages=(g++ cmake make pkg-config libsdl2-dev)
if [ "$goal" = test ]; then
packages+=(clang clang-format clang-tidy git libgtest-dev libbenchmark-dev
          xvfb xauth xdotool xclip imagemagick
          libnetcdf-dev python3-pandas python3-xarray python3-netcdf4 python3-openpyxl python3-yaml
          dpkg-dev lintian)
# The Python module (make python) and its tests: pybind11, Python's headers, pytest.
packages+=(pybind11-dev python3-dev python3-pytest)
# A locale with a decimal comma for the number test (made by localedef from
# the locales package's sources when the machine has none).
packages+=(locales)
# The console font the glyph table was made from, for the font test.
packages+=(console-setup-linux)
# The fonts of SDL's message box under Xvfb (the window test's warning of a
# damaged file), and strace, with which it counts the viewer's opens of a file.
packages+=(xfonts-base strace)
# The icon's sizes (make, make windows); the RPM package beside the Debian one
# (make package) and its checks; the AppStream metainfo's check.
packages+=(icoutils rpm rpmlint appstream desktop-file-utils)
# The browser build (make web) and its tests in headless chromium.
packages+=(emscripten nodejs chromium chromium-driver python3-selenium)
# npm, unless it came with nodejs (NodeSource's nodejs holds it).
command -v npm >/dev/null 2>&1 || packages+=(npm)
# The Windows programs (make windows), cross-compiled and tested under wine.
packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64 zip)
# The Windows installer (make windows): NSIS, with its 64-bit stubs.
packages+=(nsis)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$goal" = test ] || exit 0

# The browser checks' tools from the npm registry, at the versions of
# tests/web/npm/package-lock.json: axe-core for the page's accessibility
# test, Lighthouse for make bench. Installed again when the lock changes.
npm_dir="$(cd "$(dirname "$0")/../tests/web/npm" && pwd)"
if ! cmp -s "$npm_dir/package-lock.json" "$npm_dir/node_modules/.torvelin-lock"; then
  echo "Installing the browser checks' npm packages in $npm_dir"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$npm_dir/package-lock.json" "$npm_dir/node_modules/.torvelin-lock"
fi
