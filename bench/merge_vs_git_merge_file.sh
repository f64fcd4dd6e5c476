#!/usr/bin/env bash
# `tarnmap merge` against `git merge-file` on the same three maps, one process each,
# in one run: a sample lake as the base, and two sides that each change 20
# cells in rows of their own, so that both tools merge cleanly. Both write the result
# over OURS, so OURS is put back before every run of either. tarnmap writes through the
# safe writer, which syncs the new map and its folder before and after the rename (a
# merge result is a user's map); git merge-file rewrites the file without a sync. The
# processor times show the work apart from the waiting for the disk. Medians, as load
# spikes on a shared machine move a mean far more than the programs do.
#
#   bash bench/merge_vs_git_merge_file.sh [BUILD_DIR]     (default: build/default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-40}

[ -x "$build/tools/tarnmap/tarnmap" ] || cmake --build "$build" --target tarnmap >/dev/null
tarnmap=$build/tools/tarnmap/tarnmap
command -v git >/dev/null || { echo "git is missing" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/data/lakes/pond.map" "$work" <<'PY'
import sys
base = open(sys.argv[1], "rb").read()
lines = base.split(b"\r\n")
def side(rows, char):
    out = [bytearray(l) for l in lines]
    for k in range(20):
        out[3 + rows[k % len(rows)]][(k * 7) % 75] = ord(char)
    return b"\r\n".join(bytes(l) for l in out)
open(sys.argv[2] + "/base.map", "wb").write(base)
open(sys.argv[2] + "/ours.orig", "wb").write(side([2, 5, 8], "Q"))
open(sys.argv[2] + "/theirs.map", "wb").write(side([15, 20, 25], "R"))
PY
cd "$work"
# Both must merge these cleanly, to the same map.
cp ours.orig ours.map && "$tarnmap" merge base.map ours.map theirs.map && cp ours.map by-tarnmap.map
cp ours.orig ours.map && git merge-file ours.map base.map theirs.map && cp ours.map by-git.map
cmp -s by-tarnmap.map by-git.map || { echo "the two merges differ" >&2; exit 1; }

hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json times.json \
  --prepare "cp $work/ours.orig $work/ours.map" \
  -n tarnmap "$tarnmap merge $work/base.map $work/ours.map $work/theirs.map" \
  -n git "git merge-file $work/ours.map $work/base.map $work/theirs.map" >&2
python3 - times.json <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
t, g = (runs[n]["median"] * 1000 for n in ("tarnmap", "git"))
tc, gc = ((runs[n]["user"] + runs[n]["system"]) * 1000 for n in ("tarnmap", "git"))
print(f"processor time (user + system): tarnmap {tc:.2f} ms, git merge-file {gc:.2f} ms, ratio {tc / gc:.3f}")
print(f"merge of three maps, one process: tarnmap {t:.2f} ms, git merge-file {g:.2f} ms, ratio {t / g:.3f}")
PY
