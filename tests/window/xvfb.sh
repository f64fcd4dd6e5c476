# Sourced by the window tests and benchmarks: a private Xvfb screen and a work folder,
# both gone when the script ends (with the program it started, if any).
#   start_xvfb NAME WIDTHxHEIGHT     sets work, xvfb_pid and DISPLAY; program_pid is killed too
#   start_xvfb_again                 a new X server (and DISPLAY) after the last one was killed
#   wait_program                     the program has ended: its exit code in code
#   require_tools NAME TOOL...       ends the test NAME with code 1 when a tool is missing
# and for the tests of an edition's window (they define fail MESSAGE):
#   edition_geometry EDITION         sets mode_w, mode_h and where the galleries put their
#                                    tiles (gallery_x, gallery_y, step_x, step_y, per_row)
#   px X, py Y, cell_x C, cell_y R   window coordinates of a mode pixel, of the middle of a
#                                    viewport cell (needs win_w, win_h)
#   shot FILE                        the window's picture at the mode's size, once settled
#   save NAME                        Esc S NAME Enter (with their keys and typed), and waits
#                                    for NAME.map in $run
#   map_row FILE ROW                 the map row (0..29) of a saved map, as its 75 bytes
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing (bash scripts/install-deps)"; exit 1; }
  done
}

start_xvfb() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-$1.XXXXXX")
  xvfb_pid=""
  program_pid=""
  xvfb_name=$1 xvfb_size=$2
  trap 'cleanup_xvfb' EXIT
  start_xvfb_again
  # The X libraries' own allocations are not ours to leak-check.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# A new X server of the same size in the same work folder, after the last one was killed.
start_xvfb_again() {
  rm -f "$work/display"
  # Xvfb picks a free display itself and tells us which (no clash with parallel runs).
  Xvfb -displayfd 3 -screen 0 "${xvfb_size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "$xvfb_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# Waits up to 10 s for the program started as program_pid to end; its exit code in `code`.
wait_program() {
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  code=0
  wait "$program_pid" || code=$?
  program_pid=""
}

cleanup_xvfb() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# Starts EDITION's program in a fresh run folder with ARGS, its output in $work/PROGRAM.log;
# sets program, run and program_pid (and the edition's geometry).
open_edition() {
  local edition=$1
  shift
  program=tarnview-$edition
  edition_geometry "$edition"
  run="$work/run-$edition"
  bash "$src/scripts/make-rundir" "$run" "$build" >/dev/null
  (cd "$run" && exec "$build/$program" "$@") >"$work/$program.log" 2>&1 &
  program_pid=$!
}

edition_geometry() {
  if [ "$1" = ega ]; then
    mode_w=640 mode_h=350 gallery_x=64 gallery_y=28 step_x=32 step_y=40 per_row=16
  else
    mode_w=320 mode_h=200 gallery_x=0 gallery_y=0 step_x=23 step_y=26 per_row=14
  fi
}

px() { echo $((($1 * 2 + 1) * win_w / (2 * mode_w))); }
py() { echo $((($1 * 2 + 1) * win_h / (2 * mode_h))); }
cell_x() { px $(($1 * 16 + 8)); }
cell_y() { py $(($1 * 16 + 8)); }

shot() {
  local previous="" i
  for i in $(seq 40); do
    import -window "$window" "$work/grab.png" 2>/dev/null || { sleep 0.1; continue; }
    convert "$work/grab.png" -sample "${mode_w}x${mode_h}!" "$work/now.png"
    if [ -n "$previous" ] && [ "$(compare -metric AE "$work/now.png" "$previous" null: 2>&1)" = 0 ]; then
      cp "$work/now.png" "$1"
      return 0
    fi
    cp "$work/now.png" "$work/previous.png"
    previous=$work/previous.png
    sleep 0.15
  done
  fail "the picture never settled"
}

save() {
  keys Escape s
  typed "$1"
  keys Return
  for _ in $(seq 50); do [ -s "$run/$1.map" ] && return 0; sleep 0.1; done
  fail "$1.map was not saved"
}

map_row() { sed -n "$(($2 + 4))p" "$1" | tr -d '\r'; }
