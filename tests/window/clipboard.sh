#!/usr/bin/env bash
# Selection, copy and paste through the X clipboard, and the tile picks of the mouse, per
# edition, in a window on a private Xvfb screen (xclip plays the other program):
# - a right drag selects and Ctrl+C puts the rows on the clipboard as the map file has
#   them, code page 437 in UTF-8;
# - rows put on the clipboard by another program paste at the cursor with Ctrl+V;
#   text that is no map rows beeps and changes nothing;
# - a middle click picks the tile a left drag paints; so does a click on a tile of the
#   gallery (Esc V) and of the marker gallery (Ctrl+G), each back on the map at once.
# Usage: clipboard.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools clipboard Xvfb xdotool xclip iconv
start_xvfb clipboard 1920x1080
export SDL_AUDIODRIVER=dummy
# xclip stays behind to serve what it put on the clipboard; it goes with the X server,
# so its standard error is not ours to read.

fail() {
  echo "clipboard: $program: $*"
  echo "--- program output ---"
  cat "$work/$program.log" || true
  exit 1
}

keys() { xdotool key --delay 150 "$@"; }
typed() { xdotool type --delay 150 "$1"; }
drag() {  # drag BUTTON ROW FROM_COLUMN TO_COLUMN
  xdotool mousemove --window "$window" "$(cell_x "$3")" "$(cell_y "$2")" mousedown "$1"
  for column in $(seq "$3" "$4"); do
    xdotool mousemove --window "$window" "$(cell_x "$column")" "$(cell_y "$2")"
    sleep 0.05
  done
  xdotool mouseup "$1"
}
beeps() { grep -c '^sound 440' "$work/$program.trace" || true; }

for edition in ega cga; do
  title="$(echo "$edition" | tr a-z A-Z) Tarnview - pond.map"
  open_edition "$edition" --trace "$work/tarnview-$edition.trace" pond
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
    fail "no window titled \"$title\" appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  pond="$run/pond.map"

  # A right drag over viewport cells (1,1) to (3,2), Ctrl+C: the rows on the clipboard.
  echo -n | xclip -selection clipboard 2>/dev/null
  xdotool mousemove --window "$window" "$(cell_x 1)" "$(cell_y 1)" mousedown 3
  for column in 2 3; do xdotool mousemove --window "$window" "$(cell_x $column)" "$(cell_y 2)"; sleep 0.05; done
  xdotool mouseup 3
  keys ctrl+c
  want=$(for row in 1 2; do map_row "$pond" $row | cut -c2-4 | tr -d '\n' | iconv -f CP437 -t UTF-8; printf '\r\n'; done | od -An -tx1)
  got=""
  for _ in $(seq 50); do
    got=$(xclip -selection clipboard -o 2>/dev/null | od -An -tx1 || true)
    [ -n "$got" ] && break
    sleep 0.1
  done
  [ "$got" = "$want" ] || fail "the clipboard holds [$got], not the selected rows [$want]"

  # Rows from another program, pasted at viewport cell (10,5) (the view is at (0,0)).
  printf 'pw\r\nwp\r\n' | xclip -selection clipboard 2>/dev/null
  xdotool mousemove --window "$window" "$(cell_x 10)" "$(cell_y 5)" click 1
  keys ctrl+v
  save pasted
  [ "$(map_row "$run/pasted.map" 5 | cut -c11-12)$(map_row "$run/pasted.map" 6 | cut -c11-12)" = pwwp ] ||
    fail "the clipboard's rows are not at map cell (10,5): $(map_row "$run/pasted.map" 5)"

  # Text that is no map rows: a beep, nothing changes.
  before=$(beeps)
  printf 'Hello,\tworld\n' | xclip -selection clipboard 2>/dev/null
  keys ctrl+v
  save refused
  cmp -s "$run/refused.map" "$run/pasted.map" || fail "text that is no map rows changed the map"
  [ "$(beeps)" -gt "$before" ] || fail "text that is no map rows did not beep"

  # A middle click on the pasted p, then a left drag along viewport row 8.
  xdotool mousemove --window "$window" "$(cell_x 10)" "$(cell_y 5)" click 2
  drag 1 8 2 5
  # A click on the w of the gallery, then a drag along row 9.
  keys Escape v
  sleep 0.5
  entry=$((119 - 32))
  xdotool mousemove --window "$window" "$(px $((gallery_x + step_x * (entry % per_row) + 8)))" \
    "$(py $((gallery_y + step_y * (entry / per_row) + 8)))" click 1
  sleep 0.5
  drag 1 9 2 5
  # A click on the Q of the marker gallery, a drag along row 10, and Alt+Q at (7,10).
  keys ctrl+g
  sleep 0.5
  xdotool mousemove --window "$window" "$(px $((gallery_x + 8)))" "$(py $((gallery_y + 8)))" click 1
  sleep 0.5
  drag 1 10 2 5
  xdotool mousemove --window "$window" "$(cell_x 7)" "$(cell_y 10)" click 1
  keys alt+q
  save picked
  [ "$(map_row "$run/picked.map" 8 | cut -c3-6)" = pppp ] ||
    fail "the middle click did not pick the tile a drag paints: $(map_row "$run/picked.map" 8)"
  [ "$(map_row "$run/picked.map" 9 | cut -c3-6)" = wwww ] ||
    fail "a click in the gallery did not pick w: $(map_row "$run/picked.map" 9)"
  marker=$(map_row "$run/picked.map" 10 | cut -c8)
  [ "$(map_row "$run/picked.map" 10 | cut -c3-6)" = "$marker$marker$marker$marker" ] ||
    fail "a click in the marker gallery did not pick Alt+Q's tile: $(map_row "$run/picked.map" 10)"

  keys Escape q y
  wait_program
  [ "$code" -eq 0 ] || fail "exit code $code after Esc q y"
  echo "clipboard: $program ok"
done
