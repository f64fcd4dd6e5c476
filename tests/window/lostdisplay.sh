#!/usr/bin/env bash
# The window when its display goes, and keys it did not see pressed, on private Xvfb
# screens without a window manager:
# - the X server killed under the editor (SIGKILL and SIGTERM, on the map, the help, the
#   marker gallery, the tile gallery and inside a prompt, several times each) is a
#   hang-up: the unsaved change is kept in the autosave, the program says where and ends
#   by SIGHUP within the bound of wait_program, and leaves no process behind;
# - a key held down while the window opens types nothing, however long it repeats;
#   the same key pressed afterwards does.
# Usage: lostdisplay.sh BUILD_DIR SOURCE_DIR [ROUNDS]
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
rounds=${3:-3}

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools lostdisplay Xvfb xdotool xlogo
start_xvfb lostdisplay 1280x1024
export SDL_AUDIODRIVER=dummy
program=tarnview-ega
title="EGA Tarnview"

fail() {
  echo "lostdisplay: $*"
  echo "--- program output ---"
  cat "$work/program.log" || true
  exit 1
}

# The editor on the lake `pond`, in a fresh copy of the run folder, its window found.
start_editor() {  # start_editor MAP
  rm -rf "$work/run"
  bash "$src/scripts/make-rundir" "$work/run" "$build" >/dev/null
  : >"$work/trace"
  (cd "$work/run" && exec "$build/$program" --trace "$work/trace" "$1") >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title - $1\.map" | head -n 1) ||
    fail "no window titled \"$title - $1.map\" appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

keys() { xdotool key --delay 120 "$@"; }

# What the headless program keeps of one placed tile when its keys run out.
printf '"~"\n' >"$work/one.keys"
bash "$src/scripts/make-rundir" "$work/headless" "$build" >/dev/null
(cd "$work/headless" && "$build/$program" --headless --keys "$work/one.keys" pond >/dev/null 2>&1) || true
[ -s "$work/headless/pond#.map" ] || fail "the headless run kept no autosave"

# The screens to lose the display on: the keys that open each after one placed tile.
screens=("map:" "help:F1" "markers:ctrl+g" "tiles:Escape v" "prompt:Escape s")
kills=0
for round in $(seq "$rounds"); do
  for screen in "${screens[@]}"; do
    name=${screen%%:*}
    signal=KILL
    [ $((round % 2)) -eq 0 ] && signal=TERM
    label="$name, round $round, X server sent SIG$signal"
    start_editor pond
    keys asciitilde
    # shellcheck disable=SC2086
    [ -n "${screen#*:}" ] && keys ${screen#*:}
    # The title says the change is there: the screen was reached with it.
    for _ in $(seq 50); do grep -q '^title .*pond\.map \*$' "$work/trace" && break; sleep 0.1; done
    grep -q '^title .*pond\.map \*$' "$work/trace" || fail "$label: the tile was not placed"
    sleep 0.3
    kill -"$signal" "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "$label: still running 10 s after the display went"
    wait_program 2>/dev/null  # no word from the shell of how it ended: the code says it
    [ "$code" -eq 129 ] || fail "$label: exit code $code, not that of a hang-up (129)"
    grep -q "the display went away" "$work/program.log" || fail "$label: nothing said of the display"
    grep -q "Unsaved changes were kept in pond#.map" "$work/program.log" || fail "$label: not told where the change is"
    cmp -s "$work/run/pond#.map" "$work/headless/pond#.map" || fail "$label: the autosave does not hold the change"
    kills=$((kills + 1))
    start_xvfb_again
  done
done
echo "lostdisplay: $kills displays lost, the change kept each time"

# A key held down from before the window opened, in another window that had the keyboard.
# The X server repeats it all along.
xlogo -geometry 200x200+0+0 2>/dev/null &
other_pid=$!
other=$(timeout 20 xdotool search --sync --onlyvisible --class xlogo | head -n 1) || fail "xlogo did not open"
xdotool windowfocus --sync "$other" 2>/dev/null || xdotool windowfocus "$other"
xdotool keydown y
start_editor pond
sleep 1.5
xdotool keyup y
sleep 0.3
kill "$other_pid"
grep -q '^title .*\*$' "$work/trace" && fail "a key held while the window opened was typed"
keys y
for _ in $(seq 50); do grep -q '^title .*pond\.map \*$' "$work/trace" && break; sleep 0.1; done
grep -q '^title .*pond\.map \*$' "$work/trace" || fail "a key pressed after the window opened was not typed"
kill -TERM "$program_pid"
wait_program 2>/dev/null
echo "lostdisplay: a key held at the opening typed nothing"
