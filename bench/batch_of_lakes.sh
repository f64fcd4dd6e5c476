#!/usr/bin/env bash
# A club's archive in one run: `tarnmap render --from LIST -o FOLDER/` of 10,000 lakes (the
# sample lakes in turn under names of their own) on every core, its time a lake against
# one lake rendered alone by one process (hyperfine, a new picture each run); and the same
# batch of 10 and 1,000 lakes, to show that the time a lake stays flat as the archive
# grows. Every batch writes into a new empty folder, as a first render of an archive
# does. Wall time on the clock; processor time (user and system) beside it.
#
#   bash bench/batch_of_lakes.sh [BUILD_DIR]     (default: build/default)
#   LAKES="10 1000 10000" RUNS=3 bash bench/batch_of_lakes.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-3}
lakes=${LAKES:-10 1000 10000}

if [ ! -x "$build/tools/tarnmap/tarnmap" ] || [ ! -f "$build/data/map.pic" ]; then
  cmake --build "$build" --target tarnmap tile_pictures >/dev/null
fi
tarnmap=$build/tools/tarnmap/tarnmap
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/lakes"
cp "$root/data/map.trn" "$root/data/waves.pal" "$build/data/map.pic" "$work/data/"

hyperfine -N --style basic --warmup 3 --runs 40 --export-json "$work/one.json" \
  --prepare "rm -f $work/one.png" \
  -n one "$tarnmap render --data $work/data $root/data/lakes/pond.map -o $work/one.png" >&2

python3 - "$tarnmap" "$work" "$root/data/lakes" "$runs" $lakes <<'PY'
import json, os, resource, shutil, statistics, subprocess, sys, time
tarnmap, work, samples, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
counts = [int(n) for n in sys.argv[5:]]
names = sorted(n for n in os.listdir(samples) if n.endswith(".map"))
texts = [open(os.path.join(samples, n), "rb").read() for n in names]
paths = []
for i in range(max(counts)):
    path = os.path.join(work, "lakes", f"lake{i:05d}.map")
    with open(path, "wb") as f:
        f.write(texts[i % len(texts)])
    paths.append(path)
cores = len(os.sched_getaffinity(0))
alone = json.load(open(os.path.join(work, "one.json")))["results"][0]
one = alone["median"] * 1000
one_cpu = (alone["user"] + alone["system"]) * 1000

def batch(count):
    """Median wall and processor time a lake of `runs` renders of `count` lakes."""
    listing = os.path.join(work, f"list{count}.txt")
    with open(listing, "w") as f:
        f.write("".join(p + "\n" for p in paths[:count]))
    walls, cpus = [], []
    for _ in range(runs):
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run([tarnmap, "render", "--data", os.path.join(work, "data"), "--from", listing, "-o", out + "/"],
                       check=True, stderr=subprocess.DEVNULL)
        walls.append((time.perf_counter() - start) * 1000 / count)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000 / count)
        if len(os.listdir(out)) != count:
            sys.exit(f"{count} lakes gave {len(os.listdir(out))} pictures")
    return statistics.median(walls), statistics.median(cpus)

figures = {n: batch(n) for n in counts}
for n in counts:
    wall, cpu = figures[n]
    print(f"batch of {n} lakes: {wall:.3f} ms a lake on the clock, {cpu:.3f} ms processor time")
last = max(counts)
wall, cpu = figures[last]
print(f"batch of {last} lakes on {cores} cores: {wall:.3f} ms a lake, one lake alone {one:.2f} ms, "
      f"ratio {wall / one:.3f}, goal {0.8 / cores:.3f}")
print(f"processor time a lake: batch of {last} {cpu:.3f} ms, one lake alone {one_cpu:.2f} ms, ratio {cpu / one_cpu:.3f}")
print("flat: " + ", ".join(f"{n} lakes {figures[n][0]:.3f} ms" for n in counts))
PY
