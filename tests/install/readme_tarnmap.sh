#!/usr/bin/env bash
# The README's tarnmap commands, run as written from a copy of the repository root (the
# data folder and the build tree linked in), must all succeed.
# Usage: readme_tarnmap.sh BUILD_DIR SOURCE_DIR   (BUILD_DIR stands for build/default)
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-readme.XXXXXX")
trap 'rm -rf "$root"' EXIT
ln -s "$src/data" "$root/data"
mkdir "$root/build"
ln -s "$build" "$root/build/default"

mapfile -t commands < <(sed -n '/^## tarnmap/,/^## /p' "$src/README.md" | grep '^build/default/tools/tarnmap/tarnmap ')
[ "${#commands[@]}" -ge 4 ] || { echo "readme: found ${#commands[@]} tarnmap commands, expected 4 or more"; exit 1; }
for command in "${commands[@]}"; do
  if ! (cd "$root" && bash -c "$command") >"$root/log" 2>&1; then
    echo "readme: failed: $command"
    cat "$root/log"
    exit 1
  fi
  echo "readme: ok: ${command%%#*}"
done
