#!/usr/bin/env bash
# A write's cost against the size of its folder, in one run: the same write into an empty
# folder and into a folder of 20,000 files (FILES), one process each, a new file each run
# (the output is removed before every run). Two writes: `tarnmap render` of a lake (a
# picture) and `tarnmap import` of its TMX (a map, the user's work, which waits for the
# disk). Medians on the clock, and processor time (user + system) beside: listing a
# folder costs processor time whatever the disk does.
#
#   bash bench/write_in_big_folder.sh [BUILD_DIR]     (default: build/default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-40}
files=${FILES:-20000}

source "$root/bench/lib/tarnmap_work.bash"
tarnmap_work
mkdir -p "$work/empty" "$work/full"
"$tarnmap" export "$lake" -o "$work/pond.tmx" --data "$work/data"
# A club's archive: lakes and their pictures.
python3 - "$work/full" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    name = f"lake{i:05d}.png" if i % 2 else f"lake{i:05d}.map"
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"x" * 64)
PY
echo "folder of $(ls -f "$work/full" | wc -l) entries (with . and ..)"

for write in render import; do
  if [ "$write" = render ]; then
    out=pond.png
    cmd="$tarnmap render --data $work/data -o DIR/ $lake"
  else
    out=pond.map
    cmd="$tarnmap import --data $work/data $work/pond.tmx -o DIR/pond.map"
  fi
  hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$work/$write.json" \
    --prepare "rm -f $work/empty/$out" --prepare "rm -f $work/full/$out" \
    -n empty "${cmd//DIR/$work/empty}" -n full "${cmd//DIR/$work/full}" >&2
  python3 - "$work/$write.json" "$write" "$files" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
e, f = (results[n]["median"] * 1000 for n in ("empty", "full"))
ec, fc = ((results[n]["user"] + results[n]["system"]) * 1000 for n in ("empty", "full"))
print(f"{sys.argv[2]} into a folder of {sys.argv[3]} files: {f:.2f} ms, empty folder {e:.2f} ms, ratio {f / e:.2f}; "
      f"processor time {fc:.2f} ms against {ec:.2f} ms, ratio {fc / ec:.2f}")
PY
done
