#!/usr/bin/env bash
# Two clean builds of one source, in two folders of different names and depths, give the
# same installed files byte for byte: the programs (debug information included) and the
# tile picture files. The build date comes from SOURCE_DATE_EPOCH, set here from the last
# commit as a packager's tools set it. Builds everything twice, so it is run by hand:
#   bash tests/install/reproducible.sh [SOURCE_DIR]
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

copies=("$work/one/tarnview" "$work/two/somewhere/else/tv")
# The files of the working tree that git knows or would add, as a clean clone has them,
# taken once, so that both builds see the same source even while it is being edited.
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null) >"$work/source.tar"
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  tar -xf "$work/source.tar" -C "$copy"
done
for copy in "${copies[@]}"; do
  cmake -G Ninja -S "$copy" -B "$copy/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$copy/build" --target tarnview-ega tarnview-cga tarnmap tile_pictures >"$work/build.log" ||
    { tail -n 30 "$work/build.log"; exit 1; }
done

status=0
for file in tarnview-ega tarnview-cga tools/tarnmap/tarnmap data/map.pic data/cgamap.pic; do
  if cmp -s "${copies[0]}/build/$file" "${copies[1]}/build/$file"; then
    echo "same: $file"
  else
    echo "DIFFERENT: $file"
    status=1
  fi
  for copy in "${copies[@]}"; do
    if grep -q -F "$copy" "$copy/build/$file"; then
      echo "the build folder $copy is named in $file"
      status=1
    fi
  done
done
exit $status
