#!/usr/bin/env bash
# The packages of a build: the Debian and RPM packages (CPack) in BUILD/package,
# and beside them the Windows zip and installer and the web folder as a
# tarball when those builds are there.
#   tools/package.sh BUILD WINDOWS_BUILD WEB_SITE
set -euo pipefail
build=$(realpath "$1") windows=$2 site=$3
(cd "$build" && cpack -B "$build/package")
if [ -f "$windows/torvelin-windows.zip" ]; then cp "$windows/torvelin-windows.zip" "$build/package/"; fi
for f in "$windows"/torvelin-*-setup.exe; do if [ -f "$f" ]; then cp "$f" "$build/package/"; fi; done
if [ -f "$site/index.html" ]; then tar -C "$site" -czf "$build/package/torvelin-web.tar.gz" .; fi
ls -l "$build/package"
