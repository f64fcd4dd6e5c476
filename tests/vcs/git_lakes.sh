#!/usr/bin/env bash
# Lakes in a real git repository, set up with `tarnmap git-setup`: two people who edit
# the same row in different cells merge cleanly; edits of the same cell are a conflict
# that git reports, with exactly that cell listed; a lake added on both sides merges
# from an empty base; git diff shows single cells through the text form.
# Usage: git_lakes.sh TARNMAP SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

git init -q -b main "$work/repo"
cd "$work/repo"
git config user.name "Lake Tester"
git config user.email tester@example.org
tarnmap git-setup >"$work/setup.txt" || fail "git-setup failed: $(cat "$work/setup.txt")"
[ "$(git config merge.tarnmap.driver)" = "tarnmap merge --name %P -- %O %A %B" ] || fail "driver: $(git config merge.tarnmap.driver)"
cp "$src/data/lakes/pond.map" lake.map
git add .gitattributes lake.map
git commit -qm "Round Pond"

# Same row, different cells: git's own merge would conflict on the line; ours does not.
git checkout -qb east
setcell lake.map 60 7 Q
git commit -qam "east: a marker at 60,7"
git checkout -q main
setcell lake.map 5 7 W
git commit -qam "main: a marker at 5,7"
git merge -q -m "merge east" east >"$work/clean.txt" 2>&1 || fail "clean merge failed: $(cat "$work/clean.txt")"
cp "$src/data/lakes/pond.map" "$work/expected.map"
setcell "$work/expected.map" 60 7 Q
setcell "$work/expected.map" 5 7 W
cmp -s lake.map "$work/expected.map" || fail "clean merge: lake.map is not both edits: $(tarnmap diff "$work/expected.map" lake.map)"
# The control: git's line merge of the same two edits conflicts.
git show east:lake.map >"$work/east.map"
git show main~1:lake.map >"$work/main.map"
if git merge-file -p "$work/main.map" "$src/data/lakes/pond.map" "$work/east.map" >/dev/null 2>&1; then
  fail "git's own line merge merged one row edited twice: the test would prove nothing"
fi
echo "git_lakes: two edits in row 7 merged cleanly by git through tarnmap merge"

# The same cell on both sides: a conflict that git reports, with that cell listed.
base=$(cellof lake.map 20 9)
git checkout -qb north
setcell lake.map 20 9 R
setcell lake.map 30 9 S
git commit -qam "north"
git checkout -q main
setcell lake.map 20 9 T
setcell lake.map 44 9 U
git commit -qam "main: 20,9 and 44,9"
if git merge -m "merge north" north >"$work/conflict.txt" 2>&1; then
  fail "a cell changed on both sides merged without a conflict"
fi
grep -q "CONFLICT (content): Merge conflict in lake.map" "$work/conflict.txt" || fail "git did not report: $(cat "$work/conflict.txt")"
listed=$(grep -E '^[0-9]+,[0-9]+: ' "$work/conflict.txt" || true)
[ "$listed" = "20,9: base $base ours T theirs R" ] || fail "conflicts listed: '$listed'; $(cat "$work/conflict.txt")"
[ "$(git status --porcelain lake.map)" = "UU lake.map" ] || fail "status: $(git status --porcelain)"
for cell in "20 9 T" "30 9 S" "44 9 U" "5 7 W" "60 7 Q"; do
  set -- $cell
  [ "$(cellof lake.map "$1" "$2")" = "$3" ] || fail "after the conflict cell $1,$2 is $(cellof lake.map "$1" "$2"), not $3"
done
echo "git_lakes: a cell edited on both sides: git reports the conflict, 20,9 listed, the rest merged"
git merge --abort

# Added on both sides: git gives the driver an empty base.
git checkout -qb west
cp "$src/data/lakes/islands.map" new.map
git add new.map
git commit -qm "west: new.map"
git checkout -q main
cp "$src/data/lakes/islands.map" new.map
setcell new.map 1 1 V
git add new.map
git commit -qm "main: new.map"
if git merge -m "merge west" west >"$work/added.txt" 2>&1; then fail "add/add with one cell apart merged cleanly"; fi
listed=$(grep -E '^[0-9]+,[0-9]+: ' "$work/added.txt" || true)
[ "$listed" = "1,1: base empty ours V theirs $(cellof "$src/data/lakes/islands.map" 1 1)" ] ||
  fail "add/add conflicts: '$listed'; $(cat "$work/added.txt")"
git merge --abort
echo "git_lakes: a lake added on both sides merges from an empty base"

# git diff through the text form: one cell, visible, in UTF-8 without CRs.
setcell lake.map 70 2 ' '
git diff --word-diff=plain --word-diff-regex=. lake.map >"$work/diff.txt"
grep -q "{+␣+}" "$work/diff.txt" || fail "the word diff does not show the blank: $(cat "$work/diff.txt")"
[ "$(grep -c '{+' "$work/diff.txt")" = 1 ] || fail "more than one cell in the word diff: $(cat "$work/diff.txt")"
if grep -q $'\r' "$work/diff.txt"; then fail "CR in git diff output"; fi
echo "git_lakes: git diff shows the one changed cell"
