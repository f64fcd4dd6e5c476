#!/usr/bin/env bash
# A file manager runs its thumbnailer once per file: `tarnmap thumbnail -s 256` of a
# sample lake against Tiled's `tmxrasterizer --size 256` of the same lake (the TMX that
# `tarnmap export` writes), one process each, in one run. The picture is removed before
# every run of either, so both write a new file as a thumbnailer does. Medians: a shared
# machine's load spikes move a mean far more than the programs do.
#
#   bash bench/thumbnail_vs_tmxrasterizer.sh [BUILD_DIR]     (default: build/default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-40}

command -v tmxrasterizer >/dev/null || { echo "tmxrasterizer is missing (Debian package tiled)" >&2; exit 1; }
source "$root/bench/lib/tarnmap_work.bash"
tarnmap_work
"$tarnmap" export "$lake" -o "$work/pond.tmx" --data "$work/data"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
chmod 700 "$work"

hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  --prepare "rm -f $work/t.png" --prepare "rm -f $work/r.png" \
  -n tarnmap "$tarnmap thumbnail -s 256 --data $work/data $lake $work/t.png" \
  -n tmxrasterizer "tmxrasterizer --size 256 $work/pond.tmx $work/r.png" >&2
python3 - "$work/times.json" "$work/t.png" "$work/r.png" <<'PY'
import json, struct, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
results = {n: r["median"] * 1000 for n, r in runs.items()}
cpu = {n: (r["user"] + r["system"]) * 1000 for n, r in runs.items()}
def size(path):
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])
t, r = results["tarnmap"], results["tmxrasterizer"]
(tw, th), (rw, rh) = size(sys.argv[2]), size(sys.argv[3])
print(f"pictures: tarnmap {tw}x{th}, tmxrasterizer {rw}x{rh}")
print(f"thumbnail 256 of one lake, one process: tarnmap {t:.2f} ms, tmxrasterizer {r:.2f} ms, ratio {t / r:.3f}")
print(f"processor time tarnmap {cpu['tarnmap']:.2f} ms, tmxrasterizer {cpu['tmxrasterizer']:.2f} ms, "
      f"ratio {cpu['tarnmap'] / cpu['tmxrasterizer']:.3f}")
PY
