#!/usr/bin/env bash
# What the user has in hand, and the mouse's selection, per edition, in a window on a
# private Xvfb screen:
# - the title says the size of the copy held and, once the mouse picked it (a middle
#   click, a click in Esc V), the tile a drag paints, by the art's name and its key; while
#   a gallery waits it says that a click picks;
# - a left click ends a selection made by a right drag (a cut then takes one cell);
# - with a copy held, the pointer resting over the map outlines where a paste lands: the
#   picture is the headless one with that rectangle selected; Ctrl+V and Ctrl with a click
#   paste there.
# Usage: inhand.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools inhand Xvfb xdotool import convert compare
start_xvfb inhand 1920x1080
export SDL_AUDIODRIVER=dummy

fail() {
  echo "inhand: $program: $*"
  echo "--- program output ---"
  cat "$work/$program.log" || true
  exit 1
}

# A headless run of the same program with KEYS, its screenshot to FILE.
headless() {  # headless FILE KEYS
  printf '%s\n' "$2" >"$work/headless.keys"
  (cd "$run" && "$build/$program" --headless --keys "$work/headless.keys" --screenshot "$1" pond \
    >/dev/null 2>&1) || true
  [ -s "$1" ] || fail "no headless screenshot for: $2"
}

at() { xdotool mousemove --window "$window" "$(cell_x "$1")" "$(cell_y "$2")"; }

keys() { xdotool key --delay 150 "$@"; }
typed() { xdotool type --delay 150 "$1"; }
# Waits for the window's title to be TEXT.
title_is() {
  local now=""
  for _ in $(seq 50); do
    now=$(xdotool getwindowname "$window")
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title is \"$now\", not \"$1\""
}
cells() {  # cells FILE ROW FIRST_COLUMN COUNT: the characters of map cells, columns from 0
  map_row "$1" "$2" | cut -c"$(($3 + 1))-$(($3 + $4))"
}

for edition in ega cga; do
  name="$(echo "$edition" | tr a-z A-Z) Tarnview - pond.map"
  open_edition "$edition" pond
  pond="$run/pond.map"
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$name\$" | head -n 1) ||
    fail "no window titled \"$name\" appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

  # A right drag over viewport cells (1,1) to (3,2), Ctrl+C: a stamp of 3x2 in hand.
  at 1 1
  xdotool mousedown 3
  for column in 2 3; do at "$column" 2; sleep 0.05; done
  xdotool mouseup 3
  keys ctrl+c
  title_is "$name - stamp 3x2"
  # A left click at (12,6) ends the selection; resting at (10,5), the pointer outlines
  # where a paste lands: as the headless program shows cells (10,5)-(12,6) selected.
  at 12 6
  xdotool click 1
  at 10 5
  shot "$work/window-outline.png"
  headless "$work/headless-outline.png" "Right*10 Down*5 Ctrl+B Right*2 Down"
  differ=$(compare -metric AE "$work/window-outline.png" "$work/headless-outline.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || {
    cp "$work/window-outline.png" "$work/headless-outline.png" /tmp/ 2>/dev/null || true
    fail "the paste outline under the pointer is not where it should be ($differ pixels differ)"
  }
  # Ctrl+V pastes where the outline is, Ctrl and a click at (15,8); the selection is gone,
  # so Ctrl+X then cuts the cursor's cell (12,6) alone (and holds that one cell).
  keys ctrl+v
  at 15 8
  xdotool keydown ctrl click 1 keyup ctrl
  keys ctrl+x
  save pasted
  copied="$(cells "$pond" 1 1 3)$(cells "$pond" 2 1 3)"
  [ "$(cells "$run/pasted.map" 5 10 3)$(cells "$run/pasted.map" 6 10 2)" = "${copied:0:5}" ] ||
    fail "Ctrl+V did not paste under the pointer: $(cells "$run/pasted.map" 5 10 3)"
  [ "$(cells "$run/pasted.map" 6 12 1)" != "${copied:5:1}" ] || fail "Ctrl+X did not cut the cursor's cell"
  [ "$(cells "$run/pasted.map" 8 15 3)$(cells "$run/pasted.map" 9 15 3)" = "$copied" ] ||
    fail "Ctrl and a click did not paste there: $(cells "$run/pasted.map" 8 15 3)"
  [ "$(cells "$run/pasted.map" 1 1 3)$(cells "$run/pasted.map" 2 1 3)" = "$copied" ] ||
    fail "the cut took the selection the click had ended"

  name="$(echo "$edition" | tr a-z A-Z) Tarnview - pasted.map"
  title_is "$name - stamp 1x1"
  # A shore tile typed at (4,10), picked with the middle button.
  at 4 10
  xdotool click 1
  typed 8
  at 4 10
  xdotool click 2
  title_is "$name * - painting: shore, land north (8); stamp 1x1"
  # A typed tile paints from now on: no pick is named any more.
  typed w
  title_is "$name * - stamp 1x1"
  # The gallery says that a click picks; a click on its w picks weeds.
  keys Escape v
  title_is "$name * - stamp 1x1 - click a tile to pick it"
  entry=$((119 - 32))
  xdotool mousemove --window "$window" "$(px $((gallery_x + step_x * (entry % per_row) + 8)))" \
    "$(py $((gallery_y + step_y * (entry / per_row) + 8)))" click 1
  title_is "$name * - painting: weeds (w); stamp 1x1"
  keys ctrl+g
  title_is "$name * - painting: weeds (w); stamp 1x1 - click a tile to pick it"
  keys Escape
  title_is "$name * - painting: weeds (w); stamp 1x1"

  keys Escape q y
  wait_program
  [ "$code" -eq 0 ] || fail "exit code $code after Esc q y"
  echo "inhand: $program ok"
done
