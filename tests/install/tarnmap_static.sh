#!/usr/bin/env bash
# tarnmap is linked statically for a fast start: it must load no shared library at all
# (one left would bring the dynamic loader and its start-up back), and stay position
# independent, so its addresses are still randomised.
# Usage: tarnmap_static.sh TARNMAP
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[ -z "$needed" ] || { echo "tarnmap loads shared libraries: $needed"; exit 1; }
readelf -l "$1" | grep -q INTERP && { echo "tarnmap asks for the dynamic loader"; exit 1; }
readelf -h "$1" | grep -q 'DYN (' || { echo "tarnmap is not position independent"; exit 1; }
"$1" --version >/dev/null || { echo "the static tarnmap does not run"; exit 1; }
echo "tarnmap: static, position independent"
