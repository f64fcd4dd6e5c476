#!/usr/bin/env bash
# The window as a user meets it, beside Tiled in the same run: time from start until the
# picture is on the X screen (watched on the screen itself, not taken from a call to
# present) and peak memory, for both editions and for Tiled opening a 75x30 lake that
# `tarnmap export` wrote, and for the floor under the EGA window: bench_xlib_floor
# (floor/xlib_window.c), a bare Xlib window of the same size putting the same picture
# once, and bench_sdl_floor (floor/sdl_window.c), the same with SDL as the editors use it.
# Runs alternate between the five programs; medians of RUNS.
#
#   bash bench/window_vs_tiled.sh [BUILD_DIR]     (default: build/default)
#
# Everything runs on a private Xvfb screen of 1920x1080. Tiled gets a fresh settings
# folder for every run with its update and news checks off, so runs are alike and it
# asks nothing of the network. Each program is started once before the measured runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${RUNS:-7}
settle_ms=${SETTLE_MS:-500}

cmake --build "$build" --target tarnview-ega tarnview-cga tarnmap tile_pictures bench_first_frame bench_xlib_floor \
  bench_sdl_floor \
  >/dev/null
for tool in Xvfb tiled convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/install-deps)" >&2; exit 1; }
done
watch=$build/bench/bench_first_frame

source "$root/tests/window/xvfb.sh"
start_xvfb bench 1920x1080
# The machine may have no sound card; the editors open audio only at the first beep.
unset SDL_AUDIODRIVER

# The programs run as whoever runs the benchmark, each with a home folder of its own in
# the work folder, so no setting or cache of the user's reaches them.
mkdir -p -m 700 "$work/editor-home"

bash "$root/scripts/make-rundir" "$work/run" "$build" >/dev/null
mkdir -p "$work/tiled"
"$build/tools/tarnmap/tarnmap" export "$root/data/lakes/pond.map" -o "$work/tiled/pond.tmx" --data "$work/run"

# What "shown" means: most of the title screen's brightest colour, at the window's size
# on this screen (1280x960: twice 640x480), from the headless screenshot of the same
# screen; for Tiled, the lake's water in its map view.
: >"$work/none.keys"
declare -A colour pixels
for edition in ega cga; do
  (cd "$work/run" && "$build/tarnview-$edition" --headless --keys "$work/none.keys" \
    --screenshot "$work/$edition.png" >/dev/null 2>&1) || true
  read -r count hex < <(convert "$work/$edition.png" -format %c histogram:info: |
    sed -E 's/^ *([0-9]+):.*#([0-9A-Fa-f]{6}).*/\1 \2/' | grep -vi ' 000000$' | sort -rn | head -n 1)
  size=$(identify -format '%w %h' "$work/$edition.png")
  w=${size% *} h=${size#* }
  colour[$edition]=$hex
  pixels[$edition]=$((count * 1280 * 960 / (w * h) * 8 / 10))
done
colour[tiled]=0000AA
# The floor shows the EGA title screen as the window does: scaled to 1280x960.
convert "$work/ega.png" -filter point -resize '1280x960!' -depth 8 "BGRA:$work/floor.bgra"
pixels[tiled]=8000

run_tiled() {
  local home=$work/tiled-home-$1
  mkdir -p -m 700 "$home" && mkdir -p "$home/config/mapeditor.org"
  printf '[Install]\nCheckForUpdates=false\nDisplayNews=false\n' >"$home/config/mapeditor.org/tiled.conf"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb \
    "$watch" "${colour[tiled]}" "${pixels[tiled]}" "$settle_ms" -- tiled "$work/tiled/pond.tmx"
}
run_floor() {
  "$watch" "${colour[ega]}" "${pixels[ega]}" "$settle_ms" -- "$build/bench/bench_$1_floor" 1280 960 "$work/floor.bgra"
}
run_editor() {
  (cd "$work/run" && env HOME="$work/editor-home" \
    "$watch" "${colour[$1]}" "${pixels[$1]}" "$settle_ms" -- "$build/tarnview-$1")
}

# One run of WHO (ega, cga, xlib, sdl or tiled; RUN names Tiled's settings folder). The
# watcher's own connection to the server now and then fails at once ("no X display with
# the shared memory extension") when it follows a floor run closely; such a run is tried
# once more, and both messages are kept in the errors shown at the end.
run_one() {
  local who=$1 run=$2 attempt line
  for attempt in 1 2; do
    case $who in
      tiled) line=$(run_tiled "$run-$attempt") ;;
      xlib | sdl) line=$(run_floor "$who") ;;
      *) line=$(run_editor "$who") ;;
    esac && { echo "$line"; return 0; }
  done
  return 1
}

# One start of each before the measured ones, as on a desktop where they have run
# before: caches (Xlib's, fontconfig's, the system's file cache) are filled once.
for who in ega cga tiled xlib sdl; do
  run_one "$who" warm-up >/dev/null 2>>"$work/errors" || { cat "$work/errors" >&2; exit 1; }
done

for i in $(seq "$runs"); do
  for who in ega cga xlib sdl tiled; do
    line=$(run_one "$who" "$i" 2>>"$work/errors") || { cat "$work/errors" >&2; exit 1; }
    echo "$who $line" >>"$work/results"
  done
done

[ -s "$work/errors" ] && { echo "messages of the runs:"; cat "$work/errors"; } >&2
[ -n "${SHOW_RUNS:-}" ] && cat "$work/results" >&2
python3 - "$work/results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    who, _, ms, _, kib = line.split()
    runs.setdefault(who, []).append((float(ms), int(kib)))
tiled_ms = statistics.median(r[0] for r in runs["tiled"])
tiled_kib = statistics.median(r[1] for r in runs["tiled"])
print(f"tiled: first frame {tiled_ms:.1f} ms, peak {tiled_kib / 1024:.1f} MiB")
for floor in ("xlib", "sdl"):
    floor_ms = statistics.median(r[0] for r in runs[floor])
    print(f"{floor} floor: first frame {floor_ms:.1f} ms, peak {max(r[1] for r in runs[floor]) / 1024:.1f} MiB, "
          f"window ega {statistics.median(r[0] for r in runs['ega']) / floor_ms:.2f} of it")
for who in ("ega", "cga"):
    ms = statistics.median(r[0] for r in runs[who])
    kib = max(r[1] for r in runs[who])
    print(f"window {who}: first frame {ms:.1f} ms, peak {kib / 1024:.1f} MiB, "
          f"ratios {ms / tiled_ms:.2f} and {kib / tiled_kib:.2f} of Tiled's")
PY
