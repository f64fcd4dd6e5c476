#!/usr/bin/env bash
# tarnmap loads no C++ library: the C++ runtime is built in (for a faster start) and so no
# shared library may bring libstdc++ back; the C libraries stay shared for their updates.
# Usage: tarnmap_libraries.sh TARNMAP
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
echo "tarnmap needs: $needed"
for library in libexpat libpng16 libz libc; do
  [[ " $needed" == *" $library."* ]] || { echo "tarnmap does not load $library"; exit 1; }
done
# Every library it loads must itself be free of libstdc++ (ldd follows them all).
if ldd "$1" | grep -E 'libstdc\+\+|libgcc_s'; then
  echo "tarnmap loads the C++ runtime"; exit 1
fi
