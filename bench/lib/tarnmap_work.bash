# Sourced by the whole-program benchmarks of tarnmap, after they set root and build.
# tarnmap_work [TARGET...] builds tarnmap, the tile pictures and the targets named, checks
# for hyperfine, and makes the work folder $work (gone when the script ends) with the data
# files in $work/data. Sets tarnmap and lake (a sample lake).
tarnmap_work() {
  cmake --build "$build" --target tarnmap tile_pictures "$@" >/dev/null
  tarnmap=$build/tools/tarnmap/tarnmap
  command -v hyperfine >/dev/null || { echo "hyperfine is missing (bash scripts/install-deps)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/data"
  cp "$root/data/map.trn" "$root/data/waves.pal" "$build/data/map.pic" "$work/data/"
  lake=$root/data/lakes/pond.map
}
