#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target briefly: once over each file of its
# corpus, then a few seconds of fresh mutations. Any crash, leak, hang or sanitizer
# report fails the run. Usage: run-corpus.sh [seconds of mutation per target, default 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
build=build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for exe in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  corpus=tests/fuzz/corpus/$name
  mkdir -p "$scratch/$name"
  echo "== $name"
  options=(-rss_limit_mb=2048 -timeout=10)
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  # A tile picture file of all 120 records is 16080 bytes.
  [ "$name" = tilepictures ] && options+=(-max_len=17000)
  if [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ]; then
    # Every reproducer kept in the corpus must pass as it stands.
    if ! "$exe" "${options[@]}" "$corpus"/* >"$scratch/$name.replay" 2>&1; then
      tail -n 40 "$scratch/$name.replay"; status=1; continue
    fi
  fi
  # New inputs go to a scratch copy; the kept corpus changes only when someone merges.
  seeds=()
  [ -d "$corpus" ] && seeds=("$PWD/$corpus")
  if ! "$exe" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$scratch/$name/" "$scratch/$name" "${seeds[@]}" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"; status=1; continue
  fi
  grep -E 'stat::number_of_executed_units|cov:' "$scratch/$name.log" | tail -n 2 || true
done
exit $status
