#!/usr/bin/env bash
# Assembles the web folder from the browser build (the site target of the
# emscripten build runs it; make web calls that build): the page's files, the
# program, the sample and its gzipped copy, the icons, the service worker with
# the version of everything beside it, the one-file page torvelin.html, and
# index.html with its style inlined. Made beside SITE and put in its place
# whole, so that a failed step leaves the old folder as it was.
#   tools/web-site.sh SITE PROGRAM_DIR SOURCE_DIR
set -euo pipefail
site=$1 program=$2 source=$3
web=$source/src/frontends/web
new=$site.new
rm -rf "$new" && mkdir -p "$new"
# The page's own files (sw.js is made below), the program and the sample.
for f in "$web"/*.html "$web"/*.css "$web"/*.js "$web"/*.webmanifest; do
  [ "$(basename "$f")" = sw.js ] || cp "$f" "$new"/
done
cp "$program/torvelin.js" "$program/torvelin.wasm" "$source/data/TORVELIN.VSs" "$new"/
gzip -9 -n -c "$source/data/TORVELIN.VSs" >"$new/TORVELIN.VSs.gz"
# The icons the build made (cmake/icons.cmake): the favicon and the manifest's two.
for icon in 32:favicon 192:icon-192 512:icon-512; do
  png=$program/icons/torvelin-${icon%%:*}.png
  if [ ! -f "$png" ]; then
    echo "web-site.sh: no $png: the build makes the icons with ImageMagick's convert" \
      "(tools/setup-deps.sh test installs it)" >&2
    exit 1
  fi
  cp "$png" "$new/${icon#*:}.png"
done
# The worker's version: the sum of every file it serves, so that a new build
# reaches returning visitors.
version=$(cd "$new" && LC_ALL=C cat * | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" "$web/sw.js" >"$new/sw.js"
/usr/bin/python3 "$web/bundle.py" --site "$new" --program "$program/torvelin-single.js" --out "$new/torvelin.html"
/usr/bin/python3 "$web/bundle.py" --site "$new" --style-only --program - --out "$new/index.html"
rm -rf "$site" && mv "$new" "$site"
