# Sourced by the tests of lakes in git, after `set -euo pipefail`, with TARNMAP and
# SOURCE_DIR as $1 and $2: a scratch folder removed at the end, git that reads nothing
# of the user's or the system's config, the tarnmap under test first on the PATH, and
# helpers for the cells of a map.
tarnmap=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnview-git.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES=$work LC_ALL=C.UTF-8
export PATH=$(dirname "$tarnmap"):$PATH
mkdir "$HOME"
fail() { echo "$(basename "$0" .sh): $*"; exit 1; }

# setcell FILE X Y CHAR / cellof FILE X Y: a map's cell, any line ends.
setcell() {
  python3 -c 'import sys
p, x, y, c = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
b = bytearray(open(p, "rb").read()); at = 0
for _ in range(3 + y): at = b.index(b"\n", at) + 1
b[at + x] = ord(c); open(p, "wb").write(b)' "$@"
}
cellof() {
  python3 -c 'import sys
p, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
b = open(p, "rb").read(); at = 0
for _ in range(3 + y): at = b.index(b"\n", at) + 1
print(chr(b[at + x]))' "$@"
}
