#!/usr/bin/env bash
# Every tracked C++ file in the style of .clang-format: clang-format's dry run
# names each file and line out of style. Skipped (77) outside a git checkout
# or without clang-format.
#   tests/format_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "skipped: no clang-format"; exit 77; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit 77; }
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found"; exit 1; }
if clang-format --dry-run --Werror "${files[@]}"; then
  echo "${#files[@]} files in style"
else
  echo "out of style: run clang-format -i on the files named above"
  exit 1
fi
