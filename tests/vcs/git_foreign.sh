#!/usr/bin/env bash
# What else a repository set up with `tarnmap git-setup` holds: other programs' .map files
# (a linker map, a JavaScript source map, a binary file) that git must handle as if
# tarnmap were not there; lakes whose names start with '-'; conflicts named by the file's
# real name and listed again from git's stages; a committed .gitattributes that is a
# link; and the editor's own files, which git must not offer to commit.
# Usage: git_foreign.sh TARNMAP SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/common.sh"

newrepo() {
  git init -q -b main "$work/$1"
  cd "$work/$1"
  git config user.name "Lake Tester"
  git config user.email tester@example.org
}

# Three kinds of .map that are no lake, each written in three versions (base, ours, theirs).
linker() {
  printf 'Archive member included to satisfy reference by file (symbol)\n\n'
  printf 'libc.a(printf.o)              main.o (printf)\n\nMemory Configuration\n\n'
  for i in $(seq 1 40); do printf ' .text          0x%08x       0x%x %s.o\n' $((4096 + i * 64 + $1)) $((i + $1)) "unit$i"; done
}
sourcemap() {
  printf '{"version":3,"file":"app.js","sources":["a.js","b.js"],"names":["%s","%s"],"mappings":"AAAA,SAASA;AACT,OAAOC"}\n' "$1" "$2"
}
binary() {
  python3 -c 'import random, sys
random.seed(int(sys.argv[1])); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(5437)))' "$1"
}

newrepo foreign
tarnmap git-setup >"$work/setup.txt" || fail "git-setup: $(cat "$work/setup.txt")"
linker 0 >linker.map
sourcemap base base >app.js.map
binary 1 >blob.map
cp "$src/data/lakes/pond.map" ./-o.map
cp "$src/data/lakes/pond.map" ./--png=x.map
git add -A
git commit -qm "base"

# git diff of each: the foreign files as git shows them without tarnmap, the lakes by cell.
linker 1 >linker.map
sourcemap base edited >app.js.map
setcell ./-o.map 10 3 Q
setcell ./--png=x.map 11 4 R
git diff >"$work/diff.txt" 2>&1 || fail "git diff failed: $(cat "$work/diff.txt")"
grep -q '^+ .text          0x00001041       0x2 unit1.o$' "$work/diff.txt" || fail "linker map not diffed as text: $(cat "$work/diff.txt")"
grep -q '^+{"version":3.*"edited"' "$work/diff.txt" || fail "source map not diffed as text: $(cat "$work/diff.txt")"
for name in -o.map --png=x.map; do
  git diff --word-diff=plain --word-diff-regex=. -- "$name" >"$work/one.txt" 2>&1 || fail "git diff $name: $(cat "$work/one.txt")"
  [ "$(grep -c '{+' "$work/one.txt")" = 1 ] || fail "git diff $name is not one cell: $(cat "$work/one.txt")"
done
# git's own word of the foreign files, for the control: the same lines without tarnmap.
git diff --no-textconv -- linker.map app.js.map >"$work/plain.txt"
git diff -- linker.map app.js.map >"$work/ours.txt"
cmp -s "$work/plain.txt" "$work/ours.txt" || fail "foreign files diff otherwise than git's own: $(diff "$work/plain.txt" "$work/ours.txt")"
git checkout -q -- .
echo "git_foreign: git diff shows a linker map and a source map as git does, and lakes named -o.map and --png=x.map by cell"

# Both sides change each foreign file: git reports a conflict and the file holds OURS's
# bytes, every one of them, never a map made of them.
git checkout -qb theirs
linker 2 >linker.map
sourcemap theirs base >app.js.map
binary 3 >blob.map
git commit -qam "theirs"
git checkout -q main
linker 1 >linker.map
sourcemap base ours >app.js.map
binary 2 >blob.map
git commit -qam "ours"
linker 1 >"$work/linker-ours"
sourcemap base ours >"$work/app-ours"
binary 2 >"$work/blob-ours"
if git merge -m "merge theirs" theirs >"$work/merge.txt" 2>&1; then fail "foreign .map files merged: $(cat "$work/merge.txt")"; fi
for pair in linker.map:linker-ours app.js.map:app-ours blob.map:blob-ours; do
  file=${pair%%:*}
  cmp -s "$file" "$work/${pair#*:}" || fail "$file is not OURS after the merge ($(wc -c <"$file") bytes)"
  grep -q "CONFLICT (content): Merge conflict in $file" "$work/merge.txt" || fail "no conflict for $file: $(cat "$work/merge.txt")"
  grep -q "tarnmap merge: $file is not a lake" "$work/merge.txt" || fail "$file not named as no lake: $(cat "$work/merge.txt")"
  [ "$(git status --porcelain -- "$file")" = "UU $file" ] || fail "status of $file: $(git status --porcelain)"
done
if grep -q '\.merge_file' "$work/merge.txt"; then fail "a message names git's temporary: $(cat "$work/merge.txt")"; fi
git merge --abort
echo "git_foreign: a linker map, a source map and a binary .map edited on both sides stay OURS, as conflicts"

# A lake named like an option, with a conflict: the message names it, and the commands it
# gives list the same conflict again after git has stopped.
git checkout -qb north
setcell ./--png=x.map 20 9 N
git commit -qam "north"
git checkout -q main
setcell ./--png=x.map 20 9 S
git commit -qam "south"
if git merge -m "merge north" north >"$work/lake.txt" 2>&1; then fail "a cell changed on both sides merged"; fi
grep -q "1 conflict in --png=x.map," "$work/lake.txt" || fail "conflict not named by the file: $(cat "$work/lake.txt")"
first=$(grep -E '^[0-9]+,[0-9]+: ' "$work/lake.txt")
again=$(sed -n 's/^tarnmap merge: to list them again while git waits: //p' "$work/lake.txt")
[ -n "$again" ] || fail "no way to list the conflicts again: $(cat "$work/lake.txt")"
listed=$(eval "$again" 2>&1 | grep -E '^[0-9]+,[0-9]+: ' || true)
rm -f base.map ours.map theirs.map
[ "$first" = "$listed" ] && [[ $first == "20,9: base "*" ours S theirs N" ]] ||
  fail "listed again: '$listed', by git's merge: '$first'"
git merge --abort
echo "git_foreign: the conflict in --png=x.map is named so, and listed again from git's stages"

# The editor's files are none of git's business; lakes and other files still are.
touch pond.map pond.map.bak 'pond#.map' 'pond#2.map' 'pond#17.map' '.pond#.map.tarnview-lock' \
  '.pond.map.tarnview-tmp.Ab12Cd' 'pond#x.map' notes.bak
untracked=$(git status --porcelain --untracked-files=all | sort | tr '\n' ' ')
[ "$untracked" = '?? notes.bak ?? pond#x.map ?? pond.map ' ] || fail "untracked after git-setup: $untracked"
grep -q "added the editor's backups, autosaves and locks to .git/info/exclude" "$work/setup.txt" ||
  fail "git-setup did not say where the ignore rules went: $(cat "$work/setup.txt")"
echo "git_foreign: backups, autosaves, locks and temporaries are ignored; lakes are not"

# A committed .gitattributes that is a link: refused, nothing written through it.
newrepo linked
printf '[user]\n\tname = Lake Tester\n' >"$HOME/.gitconfig"
cp "$HOME/.gitconfig" "$work/gitconfig-before"
ln -s ../home/.gitconfig .gitattributes
printf '*.png binary\n' >attributes.txt
git add -A 2>/dev/null && git commit -qm "linked attributes" 2>/dev/null  # git warns of the link it will not read
for target in ../home/.gitconfig attributes.txt; do
  ln -sfn "$target" .gitattributes
  if tarnmap git-setup >"$work/linked.txt" 2>&1; then fail "git-setup accepted a linked .gitattributes ($target)"; fi
  grep -q "\.gitattributes is a symbolic link" "$work/linked.txt" || fail "no word of the link: $(cat "$work/linked.txt")"
  [ -L .gitattributes ] || fail "the link was replaced"
done
cmp -s "$HOME/.gitconfig" "$work/gitconfig-before" || fail "git-setup wrote through the link: $(cat "$HOME/.gitconfig")"
[ "$(cat attributes.txt)" = '*.png binary' ] || fail "git-setup wrote through the link into attributes.txt"

# --global: the user's own git config, and nothing else outside the work tree.
newrepo global
outside() { (cd "$work" && find . -path ./global -prune -o -type f -print0 | sort -z | xargs -0 sha1sum); }
outside >"$work/before.txt"
tarnmap git-setup --global >"$work/global/setup.txt" 2>&1 || fail "git-setup --global: $(cat "$work/global/setup.txt")"
changed=$(diff "$work/before.txt" <(outside) | sed -n 's/^> [0-9a-f]*  //p' | grep -v '^./before.txt$' | tr '\n' ' ' || true)
[ "$changed" = './home/.gitconfig ' ] || fail "git-setup --global wrote outside the work tree: $changed"
echo "git_foreign: a linked .gitattributes is refused, --global writes only the user's config"
