#!/usr/bin/env bash
# korvel --mount end to end: images written by genisoimage (-T, -R, -J) and a
# directory show under exactly the names --restore --dry-run prints, every
# file the same bytes, sizes and dates as the restore gives; writes fail with
# EROFS; a damaged sector fails its read with EIO while the rest reads; links
# of Rock Ridge and of a directory show as links, executables keep their x;
# eight readers at once read right; large files read the same from any
# offset; fusermount3 -u and Ctrl+C in the foreground unmount; a second mount
# on the same point, a bad source and a mount point that is not empty are
# refused with exit 2, and nothing is mounted.
# Skipped (77) where FUSE cannot be used.
set -euo pipefail
korvel=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../app/restore_tree.sh"

if [ ! -e /dev/fuse ] || ! command -v fusermount3 > /dev/null; then
  echo "SKIP: FUSE is not available here (no /dev/fuse or no fusermount3)"
  exit 77
fi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
work=$(mktemp -d)
mounted=()
cleanup() {
  for point in "${mounted[@]}"; do fusermount3 -u -z "$point" 2> /dev/null || true; done
  chmod -R u+w "$work" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
is_mounted() { mountpoint -q "$1"; }
# Waits, within a generous bound, until the mount table says what is asked.
wait_until() {
  local i
  for ((i = 0; i < 600; i++)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}
not_mounted() { ! is_mounted "$1"; }

mount_at() {
  mkdir -p "$2"
  "$korvel" --mount "$1" "$2" || fail "mount of $1: exit $?"
  mounted+=("$(realpath "$2")")
  is_mounted "$2" || fail "$1 not mounted at $2 once korvel returned"
}
unmount() {
  fusermount3 -u "$1" || fail "fusermount3 -u $1"
  wait_until not_mounted "$1" || fail "$1 still mounted"
}

# What find shows of a tree, and what a dry run says a restore makes: paths, "/" after directories.
mount_listing() { (cd "$1" && find . -mindepth 1 -printf '%P%y\n' | sed -e 's/d$/\//' -e 's/[fl]$//' | LC_ALL=C sort); }
plan_listing() { sed -e 's/.* -> //' "$1" | LC_ALL=C sort; }

check_source() {
  local source=$1 label=$2
  "$korvel" --restore --dry-run "$source" "plan-$label" > "plan-$label.out" || fail "$label: dry run exit $?"
  "$korvel" --restore "$source" "restored-$label" 2> /dev/null || fail "$label: restore exit $?"
  mount_at "$source" "mnt-$label"
  diff -u <(plan_listing "plan-$label.out") <(mount_listing "mnt-$label") || fail "$label: names differ from the dry run"
  diff -r "restored-$label" "mnt-$label" || fail "$label: contents differ from the restore"
  diff <(cd "restored-$label" && find . -mindepth 1 -type f -printf '%P %s %T@\n' | LC_ALL=C sort) \
       <(cd "mnt-$label" && find . -mindepth 1 -type f -printf '%P %s %T@\n' | LC_ALL=C sort) \
    || fail "$label: sizes or dates differ from the restore"
  [ -z "$(find "mnt-$label" -type f -perm /222)" ] && [ -z "$(find "mnt-$label" -type d ! -perm 555)" ] \
    || fail "$label: modes are not read only"
  unmount "mnt-$label"
}

make_restore_tree orig
make_restore_disc orig disc
for options in "-T" "-R" "-J" "-T -R -J"; do
  label=${options//[ -]/}
  # shellcheck disable=SC2086
  genisoimage -quiet $options -o "disc-$label.iso" orig
  check_source "disc-$label.iso" "$label"
done
check_source disc directory
check_source disc-T.iso/NESTED "inside"

# Rock Ridge: links shown as links, executables keep their x.
mkdir -p rr/bin && printf '#!/bin/sh\n' > rr/bin/run.sh && chmod 755 rr/bin/run.sh && printf 'plain\n' > rr/plain.txt
ln -s bin/run.sh rr/link
genisoimage -quiet -R -o rr.iso rr
mount_at rr.iso mnt-rr
[ -L mnt-rr/link ] && [ "$(readlink mnt-rr/link)" = bin/run.sh ] || fail "Rock Ridge link not shown as a link"
[ "$(stat -c %A mnt-rr/bin/run.sh)" = "-r-xr-xr-x" ] && [ "$(stat -c %A mnt-rr/plain.txt)" = "-r--r--r--" ] \
  || fail "modes: $(stat -c %A mnt-rr/bin/run.sh) $(stat -c %A mnt-rr/plain.txt)"
cmp rr/bin/run.sh mnt-rr/link || fail "link does not lead to its file"

# A directory's links show as links too, named after every entry a restore names.
mkdir -p linked && printf 'target\n' > linked/file.txt && ln -s file.txt linked/alias && mkfifo linked/fifo
mount_at linked mnt-linked
[ "$(readlink mnt-linked/alias)" = file.txt ] && [ ! -e mnt-linked/fifo ] && cmp linked/file.txt mnt-linked/alias \
  || fail "a directory's link or FIFO shown wrong: $(ls -l mnt-linked)"
unmount mnt-linked

# Writes of any kind fail with EROFS.
for write in "touch mnt-rr/new" "mkdir mnt-rr/dir" "rm mnt-rr/plain.txt" "mv mnt-rr/plain.txt mnt-rr/moved" \
             "chmod 777 mnt-rr/plain.txt" "truncate -s 0 mnt-rr/plain.txt"; do
  message=$($write 2>&1) && fail "$write succeeded"
  [[ $message == *"Read-only file system"* ]] || fail "$write: $message"
done
printf 'x' 2> /dev/null >> mnt-rr/plain.txt && fail "append succeeded"
cmp rr/plain.txt mnt-rr/plain.txt || fail "a refused write changed the file"

# A second mount on the same point is refused, and the first stays.
status=0
"$korvel" --mount disc-T.iso mnt-rr 2> second.err || status=$?
[ "$status" -eq 2 ] && grep -q "mnt-rr" second.err || fail "second mount: exit $status $(cat second.err)"
[ -L mnt-rr/link ] || fail "the first mount went with the second"
unmount mnt-rr

# Bad sources and mount points: exit 2, a message, nothing mounted.
mkdir -p empty full && touch full/file && printf 'no image\n' > not-an-image.iso
printf 'FILE "gone.bin" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n' > lost.cue
for case in "missing.iso empty does not exist" "not-an-image.iso empty holds no disc volume" \
            "lost.cue empty gone.bin" "disc-T.iso/MISSING empty does not exist" "disc-T.iso full" \
            "disc-T.iso nowhere does not exist" "disc-T.iso orig/data.TXT/inner.txt" "$work empty"; do
  read -r source point reason <<< "$case"
  status=0
  "$korvel" --mount "$source" "$point" 2> bad.err || status=$?
  [ "$status" -eq 2 ] && grep -q "^korvel: " bad.err || fail "$case: exit $status, $(cat bad.err)"
  [ -z "$reason" ] || grep -qF "$reason" bad.err || fail "$case: says $(cat bad.err)"
  ! is_mounted empty || fail "$case: mounted"
done

# An empty path, as an unset variable gives it, is refused: never the working directory.
mkdir -p unset-here
for arguments in "../disc-T.iso|" "|../empty"; do
  IFS='|' read -r -a words <<< "$arguments|"
  status=0
  (cd unset-here && "$korvel" --mount "${words[@]}" 2> ../empty.err) || status=$?
  for point in unset-here empty; do
    if is_mounted "$point"; then
      mounted+=("$(realpath "$point")")
      fail "an empty path in '$arguments' mounted the working directory or over it"
    fi
  done
  [ "$status" -eq 2 ] && grep -q "may not be empty" empty.err || fail "empty path in '$arguments': exit $status"
done

# A damaged sector: the read that meets it fails with EIO, the rest reads.
mkdir -p damaged && printf 'fine\n' > damaged/a.txt
{ printf 'KORVELMARK'; head -c 200000 /dev/urandom; } > damaged/b.bin
genisoimage -quiet -R -o damaged.iso damaged
offset=$(grep -obUa KORVELMARK damaged.iso | head -1 | cut -d: -f1)
truncate -s $((offset + 100000)) damaged.iso
mount_at damaged.iso mnt-damaged
cmp damaged/a.txt mnt-damaged/a.txt || fail "an undamaged file did not read"
dd if=mnt-damaged/b.bin of=head.bin bs=4096 count=16 status=none || fail "the start of a damaged file did not read"
cmp head.bin <(head -c 65536 damaged/b.bin) || fail "the start of a damaged file read wrong"
message=$(cat mnt-damaged/b.bin 2>&1 > /dev/null) && fail "reading past the damage succeeded"
[[ $message == *"Input/output error"* ]] || fail "damaged read: $message"
cmp damaged/a.txt mnt-damaged/a.txt || fail "the mount went with the failed read"
unmount mnt-damaged

# Eight readers at once, through a mount that has read nothing yet.
mkdir -p many
for i in $(seq 1 16); do head -c $((100000 + i * 7919)) /dev/urandom > "many/file $i.bin"; done
genisoimage -quiet -R -o many.iso many
mount_at many.iso mnt-many
pids=()
for reader in $(seq 1 8); do
  (for i in $(seq 1 16); do cmp "many/file $(( (i + reader) % 16 + 1 )).bin" "mnt-many/file $(( (i + reader) % 16 + 1 )).bin" || exit 1; done) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a reader of eight read wrong"; done
unmount mnt-many

# Files of more than a page go to the kernel spliced from the image or the
# directory: the same bytes from any offset, up to a partial last page, and
# nothing past the end.
mkdir -p spliced && head -c 300001 /dev/urandom > spliced/odd.bin
genisoimage -quiet -R -o spliced.iso spliced
for source in spliced.iso spliced; do
  mount_at "$source" mnt-spliced
  for offset in 300000 1 4095 131073 0 299999 300001 400000; do
    cmp <(tail -c +$((offset + 1)) spliced/odd.bin) \
        <(dd if=mnt-spliced/odd.bin bs=65536 iflag=skip_bytes skip="$offset" status=none) \
      || fail "$source: reading from $offset differs"
  done
  unmount mnt-spliced
done

# -o: the owner and mask applied to every entry, libfuse's own options
# handed on (allow_other, fsname), what cannot be used refused; df tells the
# image's size.
mkdir -p mnt-options
"$korvel" --mount -o uid=12345,gid=23456 -o umask=027,allow_other,fsname=mydisc disc-R.iso mnt-options \
  || fail "mount with -o: exit $?"
mounted+=("$(realpath mnt-options)")
is_mounted mnt-options || fail "not mounted with -o"
[ "$(stat -c '%u %g %a' mnt-options/Data.txt)" = "12345 23456 440" ] \
  && [ "$(stat -c '%a' mnt-options/nested)" = "550" ] \
  || fail "-o uid,gid,umask: $(stat -c '%u %g %a' mnt-options/Data.txt mnt-options/nested)"
line=$(grep " $(realpath mnt-options) " /proc/mounts)
[[ $line == "mydisc "* && $line == *allow_other* ]] || fail "-o allow_other,fsname not handed on: $line"
[ "$(stat -f -c '%b %S' mnt-options)" = "$(( $(stat -c %s disc-R.iso) / 2048 )) 2048" ] \
  || fail "statfs: $(stat -f -c '%b %S' mnt-options), the image $(stat -c %s disc-R.iso) bytes"
unmount mnt-options
for options in rw uid=nobody umask=8 no_such_option; do
  status=0
  "$korvel" --mount -o "$options" disc-R.iso mnt-options 2> options.err || status=$?
  [ "$status" -eq 2 ] && grep -q "^korvel: .*-o " options.err || fail "-o $options: exit $status, $(cat options.err)"
  ! is_mounted mnt-options || fail "-o $options: mounted"
done

# A daemon killed leaves its mount behind, answering nothing: a new mount
# there says how to take it away first, and once it is, mounts.
mkdir -p "mnt stale"
"$korvel" --mount --foreground disc-T.iso "mnt stale" 2> stale.err &
pid=$!
wait_until is_mounted "mnt stale" || fail "the mount to kill did not appear: $(cat stale.err)"
mounted+=("$(realpath "mnt stale")")
kill -KILL "$pid"
wait "$pid" || true
status=0
"$korvel" --mount disc-T.iso "mnt stale" 2> stale.err || status=$?
[ "$status" -eq 2 ] && grep -qF "run fusermount3 -u 'mnt stale' first" stale.err \
  || fail "mount over a dead mount: exit $status, $(cat stale.err)"
fusermount3 -u "mnt stale" || fail "the dead mount did not unmount as told"
mount_at disc-T.iso "mnt stale"
unmount "mnt stale"

# In the foreground: up until Ctrl+C, which unmounts.
mkdir -p mnt-fg
# Job control on: a background job of a script would otherwise ignore SIGINT, as libfuse leaves it.
set -m
"$korvel" --mount --foreground disc-T.iso mnt-fg 2> fg.err &
pid=$!
set +m
wait_until is_mounted mnt-fg || fail "foreground mount did not appear: $(cat fg.err)"
mounted+=("$(realpath mnt-fg)")
[ -d "mnt-fg/With Spaces" ] || fail "foreground mount shows no long names"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "foreground mount ended with $status: $(cat fg.err)"
not_mounted mnt-fg || fail "Ctrl+C left the mount"
echo "mount: all passed"
