#!/usr/bin/env bash
# Renders the sample lakes twice in one run: with `tarnmap render` (all lakes in one
# call) and with Tiled's tmxrasterizer on the TMX files that `tarnmap export` writes
# (one call per lake, as Tiled offers no other way), then prints both times and their
# ratio. Then each lake alone, one process of each tool, as a user renders one lake:
# the output file is removed before every run of either, so both write a new file.
#
#   bash bench/tarnmap_vs_tmxrasterizer.sh [BUILD_DIR]     (default: build/default)
#
# Uses hyperfine when it is installed, else a plain loop timed with date +%s%N.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
runs=${RUNS:-20}

if [ ! -x "$build/tools/tarnmap/tarnmap" ] || [ ! -f "$build/data/map.pic" ]; then
  cmake --build "$build" --target tarnmap tile_pictures >/dev/null
fi
tarnmap=$build/tools/tarnmap/tarnmap
command -v tmxrasterizer >/dev/null || { echo "tmxrasterizer is missing (Debian package tiled)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/tmx" "$work/png" "$work/tiled"
cp "$root/data/map.trn" "$root/data/waves.pal" "$build/data/map.pic" "$work/data/"
lakes=("$root"/data/lakes/*.map)
for lake in "${lakes[@]}"; do
  "$tarnmap" export "$lake" -o "$work/tmx/$(basename "$lake" .map).tmx" --data "$work/data"
done
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"

tarnmap_cmd="'$tarnmap' render --data '$work/data' -o '$work/png/' ${lakes[*]}"
tiled_cmd="for t in '$work'/tmx/*.tmx; do tmxrasterizer \"\$t\" '$work/tiled/'\"\$(basename \"\$t\" .tmx)\".png 2>/dev/null; done"

echo "Rendering ${#lakes[@]} sample lakes (1200x480 each), $runs runs of each"
if command -v hyperfine >/dev/null; then
  hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n tarnmap "$tarnmap_cmd" -n tmxrasterizer "$tiled_cmd" >&2
  read -r tarnmap_ms tiled_ms tarnmap_cpu tiled_cpu < <(python3 -c '
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
wall = [results[n]["mean"] * 1000 for n in ("tarnmap", "tmxrasterizer")]
cpu = [(results[n]["user"] + results[n]["system"]) * 1000 for n in ("tarnmap", "tmxrasterizer")]
print(*wall, *cpu)' "$work/times.json")
  python3 -c "print(f'processor time (user + system): tarnmap {$tarnmap_cpu:.1f} ms, tmxrasterizer {$tiled_cpu:.1f} ms, ratio {$tiled_cpu / $tarnmap_cpu:.1f}')"
else
  time_ms() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do bash -c "$1"; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))e-3
  }
  bash -c "$tarnmap_cmd"
  bash -c "$tiled_cmd"
  tarnmap_ms=$(time_ms "$tarnmap_cmd")
  tiled_ms=$(time_ms "$tiled_cmd")
fi

python3 - "$tarnmap_ms" "$tiled_ms" "${#lakes[@]}" <<'EOF'
import sys
tarnmap, tiled, lakes = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print(f"tarnmap render:  {tarnmap:8.1f} ms for {lakes} lakes ({tarnmap / lakes:.1f} ms a lake)")
print(f"tmxrasterizer:   {tiled:8.1f} ms for {lakes} lakes ({tiled / lakes:.1f} ms a lake)")
print(f"ratio:           tarnmap is {tiled / tarnmap:.1f} times faster")
EOF

# One lake per process. Without a shell in between (hyperfine -N), so the figures are the
# programs' own; the two tools alternate lake by lake, so drift hits both alike.
command -v hyperfine >/dev/null || exit 0
per_lake=()
for lake in "${lakes[@]}"; do
  name=$(basename "$lake" .map)
  hyperfine -N --style basic --warmup 3 --runs "$((runs * 2))" --export-json "$work/$name.json" \
    --prepare "rm -f $work/png/$name.png $work/tiled/$name.png" \
    -n tarnmap "$tarnmap render --data $work/data -o $work/png/ $lake" \
    -n tmxrasterizer "tmxrasterizer $work/tmx/$name.tmx $work/tiled/$name.png" >&2
  per_lake+=("$work/$name.json")
done
python3 - "${per_lake[@]}" <<'EOF'
import json, os, sys
tarnmap, tiled = [], []
for path in sys.argv[1:]:
    results = {r["command"]: r["mean"] * 1000 for r in json.load(open(path))["results"]}
    tarnmap.append(results["tarnmap"])
    tiled.append(results["tmxrasterizer"])
    name = os.path.basename(path)[:-5]
    print(f"one lake, {name}: tarnmap {results['tarnmap']:.2f} ms, tmxrasterizer {results['tmxrasterizer']:.2f} ms,"
          f" ratio {results['tarnmap'] / results['tmxrasterizer']:.3f}")
t, r = sum(tarnmap) / len(tarnmap), sum(tiled) / len(tiled)
worst = max(a / b for a, b in zip(tarnmap, tiled))
print(f"one lake per process: tarnmap {t:.2f} ms, tmxrasterizer {r:.2f} ms, ratio {t / r:.3f}, worst lake {worst:.3f}")
EOF
