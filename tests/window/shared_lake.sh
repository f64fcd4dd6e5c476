#!/usr/bin/env bash
# A lake that changes under an open window: the title says so at once while the editor
# waits, and Ctrl+S merges (the file's cell and the typed one both end up in the file).
# A cell changed on both sides asks first: Esc cancels (nothing written), T takes the file's.
# Then five edits typed through xdotool and a kill -9 two seconds later: the five are in
# the autosave, written by the pause alone.
# Usage: shared_lake.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

# shellcheck source=xvfb.sh
source "$src/tests/window/xvfb.sh"
require_tools shared_lake Xvfb xdotool
start_xvfb shared_lake 1280x1024
export SDL_AUDIODRIVER=dummy

fail() {
  echo "shared_lake: $program: $*"
  echo "--- program output ---"
  cat "$work/$program.log" || true
  exit 1
}

# Another program puts w in cell X,Y of pond.map and puts the file in place by rename, as
# editors do.
put_w() {
  python3 - "$run/pond.map" "$1" "$2" <<'EOF'
import os, sys
path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = bytearray(open(path, "rb").read())
data[data.index(b"\r\n30\r\n") + 6 + y * 77 + x] = ord("w")
open(path + ".new", "wb").write(data)
os.rename(path + ".new", path)
EOF
}

# Row y of a map file, as text (rows start at line 4).
row() { sed -n "$(($2 + 4))p" "$1" | tr -d '\r'; }

for edition in ega cga; do
  title="$(echo "$edition" | tr a-z A-Z) Tarnview"
  open_edition "$edition" pond
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title - pond\.map\$" | head -n 1) ||
    fail "no window titled \"$title - pond.map\" appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --delay 150 Down x
  timeout 10 xdotool search --sync --name "^$title - pond\.map \*\$" >/dev/null || fail "no star after an edit"

  # Another program changes cell 5,0.
  put_w 5 0
  timeout 10 xdotool search --sync --name "^$title - pond\.map \* - pond\.map changed on disk; Ctrl\+S merges\$" \
    >/dev/null || fail "the title never said the file changed on disk"
  xdotool key --delay 150 ctrl+s
  timeout 10 xdotool search --sync --name "^$title - pond\.map had changed since it was read; merged: 1 cell came" \
    >/dev/null || fail "no merge notice in the title"
  xdotool key --delay 150 space  # the notice waits for a key
  timeout 10 xdotool search --sync --name "^$title - pond\.map\$" >/dev/null || fail "the title did not come back"
  [ "$(row "$run/pond.map" 0 | cut -c6)" = w ] || fail "the file's cell was lost: $(row "$run/pond.map" 0)"
  [ "$(row "$run/pond.map" 1 | cut -c1)" = x ] || fail "the typed cell was lost: $(row "$run/pond.map" 1)"

  # Both sides change cell 0,2.
  xdotool key --delay 150 x
  put_w 0 2
  timeout 10 xdotool search --sync --name "changed on disk; Ctrl\+S merges\$" >/dev/null ||
    fail "the title never said the file changed again"
  before=$(md5sum <"$run/pond.map")
  xdotool key --delay 150 ctrl+s
  sleep 1
  xdotool key --delay 150 Escape
  sleep 1
  [ "$(md5sum <"$run/pond.map")" = "$before" ] || fail "a cancelled save wrote the file"
  xdotool key --delay 150 ctrl+s
  sleep 1
  xdotool key --delay 150 t
  timeout 10 xdotool search --sync --name "1 conflict took the file's side" >/dev/null ||
    fail "no notice of the conflict taken from the file"
  xdotool key --delay 150 space
  [ "$(row "$run/pond.map" 2 | cut -c1)" = w ] || fail "T did not take the file's cell: $(row "$run/pond.map" 2)"

  # Five edits, then a pause: the autosave holds them before the kill.
  xdotool key --delay 100 Right x x x x x  # cells 1,3 to 5,3: the typing left the cursor at 0,3
  sleep 2.5
  kill -9 "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  [ -f "$run/pond#.map" ] || fail "no autosave after five edits and a pause of two seconds"
  [ "$(row "$run/pond#.map" 3 | cut -c2-6)" = xxxxx ] || fail "the autosave lacks edits: $(row "$run/pond#.map" 3)"
  echo "shared_lake: $program ok"
done
