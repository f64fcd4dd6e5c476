#!/usr/bin/env bash
# The README's commands for users, run as the README writes them, in the clone this script
# belongs to: `make test` runs it last, so on CI's clean clone they meet the tree exactly
# as a new user's first `make install` does (nothing built before but the test builds).
#   - "Installing": `make install PREFIX=~/.local`, its `cmake --install` alternative and
#     `make package`, with HOME a scratch folder so that ~/.local is one; lintian's verdict
#     on the package (an error or a warning fails); `sudo apt install ./...deb` as apt's
#     simulation, which resolves the package's dependencies but changes no package of
#     the machine; and the installed tree checked by run_installed.py, which runs the
#     installed thumbnailer's Exec line on a lake as a file manager fills it.
#   - "In the browser": the page that `make web` built, served by the README's
#     `python3 -m http.server -d build/web` (on a free port rather than 8000).
# `make run` is left out: it opens a window and waits for its user. `make test` is the
# command running this, and `make web` ran before the tests.
# Usage: readme_commands.sh   (MAKE names the make to use, make by default)
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
make=${MAKE:-make}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-readme-commands.XXXXXX")
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "readme commands: $*"; exit 1; }

# Runs one README command from the repository root with HOME=$2, its output kept in a log.
run_as_written() {
  local command=$1 home=$2
  mkdir -p "$home"
  echo "readme commands: $command"
  local as_run=$command
  [[ $command != "make "* ]] || as_run="\$MAKE ${command#make }"
  if ! (cd "$src" && HOME=$home MAKE=$make bash -c "$as_run") </dev/null >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    fail "failed: $command"
  fi
}

# The "Installing" block: each line a command, a "# or:" comment giving another.
mapfile -t lines < <(sed -n '/^## Installing/,/^## /p' "$src/README.md" | sed -n '/^```sh$/,/^```$/p' | grep -v '^```')
install_cmd= alternative= package_cmd= apt_cmd=
for line in "${lines[@]}"; do
  command=$(sed 's/ *#.*//' <<<"$line")
  case $command in
    "make install "*) install_cmd=$command; alternative=$(sed -n 's/.*# or: //p' <<<"$line") ;;
    "make package") package_cmd=$command ;;
    "sudo apt install ./"*.deb) apt_cmd=$command ;;
    *) fail "a command in the README's Installing block that this test does not know: $line" ;;
  esac
done
[ -n "$install_cmd" ] && [ -n "$alternative" ] && [ -n "$package_cmd" ] && [ -n "$apt_cmd" ] ||
  fail "the README's Installing block lacks one of make install, its alternative, make package, apt install"

run_as_written "$install_cmd" "$work/home"
python3 "$src/tests/install/run_installed.py" --bin "$src/build/default" --prefix "$work/home/.local" ||
  fail "the tree of '$install_cmd' fails its checks"
run_as_written "$alternative" "$work/home2"
python3 "$src/tests/install/run_installed.py" --bin "$src/build/default" --prefix "$work/home2/.local" ||
  fail "the tree of '$alternative' fails its checks"

run_as_written "$package_cmd" "$work/home"
deb=${apt_cmd#sudo apt install ./}
[ -f "$src/$deb" ] || fail "'$package_cmd' did not make $deb, the package the README installs"
if ! lintian --fail-on error,warning --tag-display-limit 0 "$src/$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors or warnings on $deb, or did not run"
fi
# The machine's packages stay as they are: apt resolves the install without making it.
(cd "$src" && apt-get install --simulate "./$deb") >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt cannot install $deb"; }
# (A machine that has this very package installed already is told so.)
grep -qE "^Inst tarnview |^tarnview is already the newest version" "$work/apt.log" ||
  { cat "$work/apt.log"; fail "apt would not install tarnview"; }
echo "readme commands: ${apt_cmd#sudo } (simulated)"

command=$(sed -n '/^## In the browser/,/^## /p' "$src/README.md" | grep -o '^python3 -m http.server -d build/web')
[ -n "$command" ] || fail "the README's browser section lacks python3 -m http.server -d build/web"
[ -f "$src/build/web/index.html" ] || fail "no build/web/index.html: make web (run before the tests) did not build it"
(cd "$src" && exec $command --bind 127.0.0.1 0) >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  port=$(grep -o 'port [0-9]*' "$work/server.log" | grep -o '[0-9]*' || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "$command did not start"; }
python3 - "$port" "$src/build/web/index.html" <<'EOF' || fail "$command does not serve the page"
import sys, urllib.request
served = urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/", timeout=10).read()
with open(sys.argv[2], "rb") as f:
    sys.exit(0 if served == f.read() else 1)
EOF
echo "readme commands: $command"
echo "readme commands: all ran"
