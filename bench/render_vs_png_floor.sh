#!/usr/bin/env bash
# `tarnmap render` of one lake against its floor, in one run: bench_png_floor
# (floor/png_floor.c) writes the same 4-bit PNG through libpng with the same settings,
# from the rows and palette already drawn, straight into its file. The two files are
# compared byte for byte first. Each run writes a new file (the output is removed before
# every run of either); medians on the clock, and processor time (user + system) beside.
#
#   bash bench/render_vs_png_floor.sh [BUILD_DIR]     (default: build/default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-60}

source "$root/bench/lib/tarnmap_work.bash"
tarnmap_work bench_png_floor
floor=$build/bench/bench_png_floor
mkdir -p "$work/ours" "$work/floor"

# The floor's input: the rows and palette of the picture tarnmap draws.
"$tarnmap" render --data "$work/data" -o "$work/ours/" "$lake"
read -r width height depth < <(python3 - "$work/ours/pond.png" "$work/rows" "$work/palette" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, chunks = 8, b"", {}
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    if kind == b"IDAT":
        idat += body
    else:
        chunks[kind] = body
    pos += 12 + size
width, height, depth = struct.unpack(">IIB", chunks[b"IHDR"][:9])
raw = zlib.decompress(idat)
stride = (width * depth + 7) // 8 + 1
rows = b""
for y in range(height):
    row = raw[y * stride:(y + 1) * stride]
    if row[0] != 0:
        sys.exit("tarnmap's picture uses a row filter; the floor writes none")
    rows += row[1:]
open(sys.argv[2], "wb").write(rows)
open(sys.argv[3], "wb").write(chunks[b"PLTE"])
print(width, height, depth)
PY
)
"$floor" "$width" "$height" "$depth" "$work/rows" "$work/palette" "$work/floor/pond.png"
if cmp -s "$work/ours/pond.png" "$work/floor/pond.png"; then
  echo "pictures: the same file, ${width}x${height} at $depth bits, $(stat -c %s "$work/ours/pond.png") bytes"
else
  echo "pictures differ: tarnmap $(stat -c %s "$work/ours/pond.png") bytes, floor $(stat -c %s "$work/floor/pond.png")" >&2
  exit 1
fi

hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  --prepare "rm -f $work/ours/pond.png" --prepare "rm -f $work/floor/pond.png" \
  -n tarnmap "$tarnmap render --data $work/data -o $work/ours/ $lake" \
  -n floor "$floor $width $height $depth $work/rows $work/palette $work/floor/pond.png" >&2
# What start-up alone costs each: tarnmap loads its shared libraries (the C++ runtime,
# libpng, zlib, expat), the floor only libpng and zlib (and ends at once, without arguments).
hyperfine -N -i --style basic --warmup 3 --runs "$runs" --export-json "$work/start.json" \
  -n version "$tarnmap --version" -n floor "$floor" >&2
python3 - "$work/times.json" "$work/start.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
start = {r["command"]: r["median"] * 1000 for r in json.load(open(sys.argv[2]))["results"]}
t, f = (results[n]["median"] * 1000 for n in ("tarnmap", "floor"))
tc, fc = ((results[n]["user"] + results[n]["system"]) * 1000 for n in ("tarnmap", "floor"))
print(f"render one lake against the libpng floor: tarnmap {t:.2f} ms, floor {f:.2f} ms, ratio {t / f:.2f}; "
      f"processor time tarnmap {tc:.2f} ms, floor {fc:.2f} ms, ratio {tc / fc:.2f}")
print(f"start-up alone: tarnmap --version {start['version']:.2f} ms, floor {start['floor']:.2f} ms")
PY
