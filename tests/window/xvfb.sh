# Sourced by the window tests and benchmarks: a private Xvfb screen and a work folder,
# both gone when the script ends (with the program it started, if any).
#   start_xvfb NAME WIDTHxHEIGHT     sets work, xvfb_pid and DISPLAY; program_pid is killed too
#   start_xvfb_again                 a new X server (and DISPLAY) after the last one was killed
#   wait_program                     the program has ended: its exit code in code
#   require_tools NAME TOOL...       ends the test NAME with code 1 when a tool is missing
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
