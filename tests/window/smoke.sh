#!/usr/bin/env bash
# Window smoke test: each program, installed into a scratch prefix, starts in a window on
# a private Xvfb display from a folder that holds only a lake, named on its command line
# (the data files come from the installed tree); the window must appear with the 4:3
# shape and show the screen (not all black); Esc q y typed through xdotool must end it
# with code 0, and the screen at the end must be that of a headless run with the lake.
# Usage: smoke.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools smoke Xvfb xdotool import convert
start_xvfb smoke 1280x1024
cmake --install "$build" --prefix "$work/usr" >/dev/null
# No sound card here.
export SDL_AUDIODRIVER=dummy

fail() {
  echo "smoke: $program: $*"
  echo "--- program output ---"
  cat "$work/$program.log" || true
  exit 1
}

# Is the picture anything but black?
not_black() {
  local max
  max=$(convert "$1" -colorspace gray -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
  awk -v m="$max" 'BEGIN { exit !(m > 0) }'
}

for edition in ega cga; do
  program=tarnview-$edition
  title="$(echo "$edition" | tr a-z A-Z) Tarnview"
  run="$work/run-$edition"
  mkdir "$run"
  cp "$work/usr/share/tarnview/lakes/pond.map" "$run/"
  (cd "$run" && exec "$work/usr/bin/$program" --screenshot final.png pond) >"$work/$program.log" 2>&1 &
  program_pid=$!

  # The lake named on the command line is in the title once it is read.
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title - pond\.map\$" | head -n 1) ||
    fail "no window titled \"$title - pond.map\" appeared"

  # The window keeps the 4:3 shape of a PC monitor whatever the mode's pixels.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ $((WIDTH * 3)) -eq $((HEIGHT * 4)) ] || fail "window is ${WIDTH}x${HEIGHT}, not 4:3"

  shown=""
  for _ in $(seq 50); do
    import -window root "$work/$program.png" 2>/dev/null || true
    if not_black "$work/$program.png"; then shown=yes; break; fi
    sleep 0.2
  done
  [ -n "$shown" ] || fail "the screen stayed black"

  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 150 Escape q y

  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "still running after Esc q y"
  fi
  code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after Esc q y"
  grep -q "Lakepad" "$work/$program.log" || fail "no exit notice on standard output"
  # The window shows the same screen as a headless run that opens the lake the same way.
  (cd "$run" && echo 'Esc q y' | "$work/usr/bin/$program" --headless --screenshot headless.png pond >/dev/null)
  differing=$(compare -metric AE "$run/final.png" "$run/headless.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "the screen at the end differs from the headless run in $differing pixels"
  echo "smoke: $program ok (window ${WIDTH}x${HEIGHT})"
done
