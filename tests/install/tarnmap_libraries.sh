#!/usr/bin/env bash
# How tarnmap is linked. Shared (the default): the dynamic loader finds the system's
# expat, libpng and zlib, so a security update of them reaches tarnmap without a
# rebuild. Static (TARNVIEW_STATIC_TARNMAP): no shared library at all (one left would
# bring the dynamic loader back) and still position independent, so its addresses are
# randomised.
# Usage: tarnmap_libraries.sh TARNMAP shared|static
set -euo pipefail
tarnmap=$1
mode=$2
needed=$(readelf -d "$tarnmap" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
case $mode in
  shared)
    resolved=$(ldd "$tarnmap")
    for library in libexpat.so libpng16.so libz.so; do
      # Resolved to a file of the system's library folders, not to a copy of our own.
      grep -Eq "^\s*$library\.[0-9]+ => /(usr/)?lib/" <<<"$resolved" ||
        { echo "tarnmap does not load the system's $library:"; echo "$resolved"; exit 1; }
    done
    ;;
  static)
    [ -z "$needed" ] || { echo "tarnmap loads shared libraries: $needed"; exit 1; }
    readelf -l "$tarnmap" | grep -q INTERP && { echo "tarnmap asks for the dynamic loader"; exit 1; }
    ;;
  *) echo "usage: tarnmap_libraries.sh TARNMAP shared|static" >&2; exit 2 ;;
esac
readelf -h "$tarnmap" | grep -q 'DYN (' || { echo "tarnmap is not position independent"; exit 1; }
"$tarnmap" --version >/dev/null || { echo "tarnmap does not run"; exit 1; }
echo "tarnmap: $mode, position independent${needed:+, loads $needed}"
