#!/usr/bin/env bash
# The window as a desktop user meets it, per edition, on a private 1920x1080 Xvfb screen
# without a window manager and without a sound card:
# - it opens at 1280x960 (twice 640x480: the largest multiple within 90% of the screen);
# - its picture, scaled back to the mode's pixels, equals the headless screenshot;
# - Alt+Enter goes full screen (the picture whole, letterboxed) and back to the same size,
#   place and picture;
# - the wheel scrolls exactly as Ins, Del, Ctrl+Left and Ctrl+Right (against a headless
#   run with those keys), and does nothing while a prompt is open;
# - a click moves the cursor: a tile typed there and Esc S put the tile in that map cell;
# - a drag paints a row with the tile last placed;
# - a map file dropped on the window (played by xdnd_drop, as a file manager drops)
#   shows as Esc R shows it;
# - a beep stays silent without messages from the sound libraries;
# - closing the window (played by close_window) asks the quit confirmation as Esc Q does,
#   and a close while it asks confirms.
# Usage: desktop.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
drop=$build/tests/xdnd_drop
close=$build/tests/close_window

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools desktop Xvfb xdotool import convert compare
start_xvfb desktop 1920x1080
# No sound card here, and none asked for: the program must find that out quietly.
unset SDL_AUDIODRIVER

fail() {
  echo "desktop: $program: $*"
  echo "--- program output ---"
  cat "$work/$program.log" || true
  exit 1
}

same_picture() {  # same_picture A B WHAT
  local differ
  differ=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [ "$differ" = 0 ] || { cp "$1" "$2" /tmp/ 2>/dev/null || true; fail "$3 ($differ pixels differ)"; }
}

# A headless run of the same program with KEYS, its screenshot to FILE.
headless() {  # headless FILE KEYS
  printf '%s\n' "$2" >"$work/headless.keys"
  (cd "$run" && "$build/$program" --headless --keys "$work/headless.keys" --screenshot "$1" \
    >/dev/null 2>&1) || true
  [ -s "$1" ] || fail "no headless screenshot for: $2"
}

keys() { xdotool key --delay 120 "$@"; }
typed() { xdotool type --delay 120 "$1"; }

for edition in ega cga; do
  title="$(echo "$edition" | tr a-z A-Z) Tarnview"
  open_edition "$edition" --trace "$work/tarnview-$edition.trace"
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
    fail "no window titled \"$title\" appeared"

  # Opening size.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_w=$WIDTH win_h=$HEIGHT
  [ "${win_w}x${win_h}" = 1280x960 ] || fail "opened at ${win_w}x${win_h}, not 1280x960"
  place="$X,$Y"

  # The picture against the headless screenshot of the same screen.
  headless "$work/title-headless.png" ""
  shot "$work/title.png"
  same_picture "$work/title.png" "$work/title-headless.png" "the window's title screen is not the headless one"

  # Full screen and back, without a window manager.
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  keys alt+Return
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}" = 1920x1080 ] || fail "full screen is ${WIDTH}x${HEIGHT}"
  import -window "$window" "$work/grab.png"
  convert "$work/grab.png" -crop 1440x1080+240+0 +repage -sample "${mode_w}x${mode_h}!" "$work/full.png"
  same_picture "$work/full.png" "$work/title-headless.png" "the full-screen picture is not whole"
  bars=$(convert "$work/grab.png" -fill black -draw 'rectangle 240,0 1679,1079' -format '%[fx:maxima]' info:)
  [ "$bars" = 0 ] || fail "the bars beside the full-screen picture are not black"
  keys alt+Return
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}" = "${win_w}x${win_h}" ] && [ "$X,$Y" = "$place" ] ||
    fail "back from full screen at ${WIDTH}x${HEIGHT}+$X+$Y, not ${win_w}x${win_h}+$place"
  shot "$work/back.png"
  same_picture "$work/back.png" "$work/title-headless.png" "the picture changed after full screen and back"

  # The wheel: down three times (Ins), with Shift down three times (Ctrl+Left), up once
  # (Del); the view ends at (3, 2).
  keys Escape r
  typed pond
  keys Return
  xdotool mousemove --window "$window" "$(cell_x 4)" "$(cell_y 4)"
  xdotool click --delay 150 --repeat 3 5
  xdotool keydown shift click --delay 150 --repeat 3 5 keyup shift
  xdotool click 4
  shot "$work/wheel.png"
  headless "$work/wheel-headless.png" 'Esc r "pond" Enter Ins*3 Ctrl+Left*3 Del'
  same_picture "$work/wheel.png" "$work/wheel-headless.png" "the wheel does not scroll as Ins, Del and Ctrl+Left"

  # Nothing from the mouse while a prompt is open.
  keys Escape r
  xdotool mousemove --window "$window" "$(cell_x 1)" "$(cell_y 1)" click 1 click 5 click 5
  keys Escape
  shot "$work/prompt.png"
  same_picture "$work/prompt.png" "$work/wheel-headless.png" "the mouse acted while a prompt was open"

  # A click on viewport cell (5, 3), a typed p, Esc S: map cell (8, 5).
  xdotool mousemove --window "$window" "$(cell_x 5)" "$(cell_y 3)" click 1
  typed p
  keys Escape s
  typed click
  keys Return
  for _ in $(seq 50); do [ -s "$run/click.map" ] && break; sleep 0.1; done
  [ "$(map_row "$run/click.map" 5 | cut -c9)" = p ] ||
    fail "the tile typed after a click on viewport cell (5,3) is not in map cell (8,5): $(map_row "$run/click.map" 5)"

  # A drag along viewport row 6 from column 2 to 9 paints map row 8, columns 5 to 12.
  xdotool mousemove --window "$window" "$(cell_x 2)" "$(cell_y 6)" mousedown 1
  for column in 3 5 7 9; do xdotool mousemove --window "$window" "$(cell_x $column)" "$(cell_y 6)"; sleep 0.05; done
  xdotool mouseup 1
  keys Escape s
  typed drag
  keys Return
  for _ in $(seq 50); do [ -s "$run/drag.map" ] && break; sleep 0.1; done
  expected="$(map_row "$run/click.map" 8 | cut -c1-5)pppppppp$(map_row "$run/click.map" 8 | cut -c14-)"
  [ "$(map_row "$run/drag.map" 8)" = "$expected" ] ||
    fail "the drag did not paint map row 8 from column 5 to 12: $(map_row "$run/drag.map" 8)"

  # A dropped lake is read as Esc R reads it.
  "$drop" "$window" "$run/islands.map" || fail "the window did not take the dropped file"
  shot "$work/dropped.png"
  headless "$work/dropped-headless.png" 'Esc r "islands" Enter'
  same_picture "$work/dropped.png" "$work/dropped-headless.png" "the dropped map is not shown as Esc R shows it"

  # A beep (Esc and a letter of no command) with no sound card: silence, no messages.
  keys Escape z
  sleep 0.5
  grep -q '^sound 440' "$work/$program.trace" || fail "no beep was sounded"
  if grep -qi 'alsa' "$work/$program.log"; then fail "sound messages on the terminal"; fi

  # Closing the window asks as Esc Q asks; N goes on editing; a close while the question
  # waits confirms it.
  "$close" "$window" || fail "the close could not be sent"
  shot "$work/closing.png"
  headless "$work/closing-headless.png" 'Esc r "islands" Enter Esc q'
  same_picture "$work/closing.png" "$work/closing-headless.png" "a close did not ask as Esc Q asks"
  keys n
  kill -0 "$program_pid" 2>/dev/null || fail "N to the close's question ended the program"
  keys Escape q
  "$close" "$window"
  wait_program
  [ "$code" -eq 0 ] || fail "exit code $code after Esc q and a close"
  echo "desktop: $program ok"
done
