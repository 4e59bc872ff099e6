#!/usr/bin/env bash
# korvel --restore interrupted and run again: killed with SIGKILL half-way
# through a large file (from the test hook, at a chosen file), the same
# command finishes the tree without writing again a file that is there
# (inode and change time kept) and removes the temporary a kill on a file
# system without unnamed files leaves; SIGINT and SIGTERM end it with the
# message, no partial file and 130 / 143.
set -euo pipefail
korvel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p src/notes src/video
for i in $(seq 1 40); do printf 'file %s\n' "$i" > "src/notes/f$i.txt"; done
for name in a b c; do head -c $((6 << 20)) /dev/urandom > "src/video/$name.bin"; done
touch -d '2001-02-03 04:05:06' src/notes/f7.txt src/video/a.bin

# What tells a file left alone from one written again.
identities() { (cd "$1" && find . -type f -printf '%p %i %C@\n' | sort); }

for temporary in "" 1; do
  rm -rf out
  status=0
  KORVEL_TEST_RAISE=9:b.bin KORVEL_TEST_TEMPORARY_NAMES=$temporary "$korvel" --restore src out 2> killed.err || status=$?
  [ "$status" -eq 137 ] || fail "killed restore: exit $status $(cat killed.err)"
  left=$(find out -name '.korvel-copy-*' | wc -l)
  # At most the one file of that moment; where unnamed files work (not on
  # every file system the test may run on), none.
  [ "$left" -le 1 ] || fail "a kill left $left temporaries"
  [ -z "$temporary" ] || [ "$left" -eq 1 ] || fail "a kill under temporary names left $left temporaries"
  [ ! -e out/video/b.bin ] || fail "the file being written when killed is there"
  identities out > before.txt
  [ "$(wc -l < before.txt)" -gt 40 ] || fail "the kill came before the small files: $(cat before.txt)"
  "$korvel" --restore src out 2> again.err || fail "second restore: exit $? $(cat again.err)"
  diff -r src out || fail "the finished tree differs from the source"
  [ -z "$(find out -name '.korvel-copy-*')" ] || fail "the rerun left a temporary"
  identities out > after.txt
  # Every file there before is the same file, untouched.
  join -j1 before.txt after.txt | awk '$2 != $4 || $3 != $5 { print; bad = 1 } END { exit bad }' \
    || fail "a file there already was written again"
  grep -q "already there" again.err || fail "the rerun does not count what was there: $(cat again.err)"
  # Over a complete tree: nothing to do, exit 0.
  "$korvel" --restore src out 2> done.err || fail "restore over a complete tree: exit $?"
  identities out | diff - after.txt || fail "restore over a complete tree changed it"
done

for signal in 2:130 15:143; do
  rm -rf out
  status=0
  KORVEL_TEST_RAISE=${signal%:*}:b.bin KORVEL_TEST_TEMPORARY_NAMES=1 "$korvel" --restore src out 2> signal.err \
    || status=$?
  [ "$status" -eq "${signal#*:}" ] || fail "signal ${signal%:*}: exit $status $(cat signal.err)"
  grep -q "interrupted: .* of 43 files restored; run the same command again to finish" signal.err \
    || fail "signal ${signal%:*}: no message: $(cat signal.err)"
  [ -z "$(find out -name '.korvel-copy-*')" ] && [ ! -e out/video/b.bin ] || fail "signal ${signal%:*} left a partial file"
  "$korvel" --restore src out || fail "restore after signal ${signal%:*}: exit $?"
  diff -r src out || fail "the tree finished after signal ${signal%:*} differs"
done

# A conflict is named and gone past; --keep-both restores the new one beside it.
printf 'mine\n' > out/notes/f3.txt
status=0
"$korvel" --restore src out 2> conflict.err || status=$?
[ "$status" -eq 1 ] && grep -q "notes/f3.txt: a different file of that name exists" conflict.err \
  || fail "conflict: exit $status $(cat conflict.err)"
[ "$(cat out/notes/f3.txt)" = mine ] || fail "a different file was overwritten"
"$korvel" --restore --keep-both src out 2> both.err || fail "--keep-both: exit $? $(cat both.err)"
cmp src/notes/f3.txt "out/notes/f3 (2).txt" || fail "--keep-both did not restore the new file beside"

# From an image as from a directory: the copy kept beside takes no name a file
# of the disc is restored under, and every file after it is restored.
mkdir -p disc
printf 'foo\n' > disc/foo.txt
printf 'foo two\n' > "disc/foo (2).txt"
printf 'zebra\n' > disc/zebra.txt
genisoimage -quiet -R -o disc.iso disc
for source in disc disc.iso; do
  rm -rf kept && mkdir kept && printf 'mine\n' > kept/foo.txt
  "$korvel" --restore --keep-both "$source" kept 2> kept.err || fail "--keep-both from $source: exit $? $(cat kept.err)"
  [ "$(cat kept/foo.txt)" = mine ] || fail "--keep-both from $source wrote over foo.txt"
  cmp disc/foo.txt "kept/foo (3).txt" || fail "--keep-both from $source: foo.txt not kept as foo (3).txt"
  cmp "disc/foo (2).txt" "kept/foo (2).txt" || fail "--keep-both from $source: the disc's foo (2).txt differs"
  cmp disc/zebra.txt kept/zebra.txt || fail "--keep-both from $source stopped before zebra.txt"
done
echo PASS
