#!/usr/bin/env bash
# The Debian package: cpack -G DEB, its declared dependencies, lintian's verdict (no
# error, no warning), and the package unpacked into a scratch root with dpkg -x, where the
# installed editors must run from an empty folder (the same checks as for cmake --install,
# run_installed.py).
# Usage: deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/tarnview_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "deb: $(basename "$deb") Depends: $depends"
for library in libsdl2 libpng16 zlib1g libexpat1 libc6 libstdc++6; do
  [[ $depends == *"$library"* ]] || { echo "deb: Depends lacks $library"; exit 1; }
done

# Debian's own checks of the package: no error and no warning (and lintian must run).
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  echo "deb: lintian reports errors or warnings, or did not run"
  exit 1
fi

dpkg -x "$deb" "$work/root"
mkdir "$work/empty"
(cd "$work/empty" && echo 'Esc q y' | "$work/root/usr/bin/tarnview-ega" --headless >"$work/run.log") ||
  { echo "deb: the unpacked tarnview-ega did not start and quit from an empty folder"; cat "$work/run.log"; exit 1; }
grep -q Lakepad "$work/run.log" || { echo "deb: no exit notice"; exit 1; }
python3 "$src/tests/install/run_installed.py" --bin "$build" --prefix "$work/root/usr" --installed-as /usr
