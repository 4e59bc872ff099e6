#!/usr/bin/env bash
# korvel --restore's look at the room before it starts, on a small file
# system of its own (a 4 MiB tmpfs, which takes mounting: as root only):
# every file takes whole blocks, so files whose bytes fit but whose blocks do
# not are refused before anything is written; and what a damaged image claims
# past its end takes no room, so its readable files are restored.
set -euo pipefail
korvel=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: mounting a small file system takes root"
  exit 77
fi
work=$(mktemp -d)
small="$work/small"
mkdir "$small"
cleanup() { umount "$small" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*" >&2; exit 1; }
mount -t tmpfs -o size=4m korvel-test "$small" || { echo "SKIP: no tmpfs could be mounted"; exit 77; }
block=$(stat -f -c %S "$small")
[ "$block" -ge 1024 ] || fail "a block of $block bytes"

# 410 files of 9,920 bytes: 4,067,200 bytes, less than 4 MiB, but 410 blocks
# of 12 KiB (with 4 KiB blocks) are more.
mkdir src
for i in $(seq 1 410); do head -c 9920 /dev/zero > "src/f$i.bin"; done
status=0
"$korvel" --restore src "$small/out" 2> blocks.err || status=$?
[ "$status" -ne 0 ] && grep -q "the copy needs" blocks.err || fail "files over the room in blocks: exit $status $(cat blocks.err)"
[ -z "$(ls -A "$small")" ] || fail "a refused restore wrote $(ls -A "$small")"

# An image whose last file claims 8 MB but is cut off after its first block:
# the rest restores, the cut file is named, and the room is no reason to stop.
mkdir disc
printf 'first\n' > disc/a.txt
{ printf 'start of the claimed file'; head -c $((8 << 20)) /dev/zero; } > disc/z.bin
genisoimage -quiet -R -o cut.iso disc
at=$(grep -obUa 'start of the claimed file' cut.iso | head -n 1 | cut -d: -f1)
[ -n "$at" ] || fail "the claimed file is not in the image"
truncate -s $((at + 4096)) cut.iso
status=0
"$korvel" --restore cut.iso "$small/cut" 2> cut.err || status=$?
[ "$status" -eq 1 ] || fail "a cut image: exit $status $(cat cut.err)"
grep -q "the copy needs" cut.err && fail "a cut image was refused for room: $(cat cut.err)"
cmp disc/a.txt "$small/cut/a.txt" || fail "the readable file of a cut image was not restored"
grep -q "z.bin" cut.err || fail "the cut file is not named: $(cat cut.err)"
[ ! -e "$small/cut/z.bin" ] || fail "a part of the cut file was left"
echo PASS
