#!/usr/bin/env bash
# korvel --restore end to end, with no display: a tree written by genisoimage
# -T and extracted without long-name extensions comes back under its long
# names, byte for byte and with its dates; --dry-run prints the golden mapping
# (from the image, the same with the version suffixes the image's records carry)
# and writes nothing; a second restore over it overwrites nothing and says why,
# and one over the complete tree finds everything there.
# The image itself, and a directory inside it by its on-disc or its long
# names, restore the same way, and so does a CHD made of the image; an image
# cut short restores in part, exit 1.
set -euo pipefail
korvel=$1
golden=$2
image_golden=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/restore_tree.sh"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }

make_restore_tree orig
make_restore_disc orig disc

"$korvel" --restore --dry-run disc out > dry.out 2> dry.err || fail "dry run exit $?"
diff -u "$golden" dry.out || fail "dry run differs from $golden"
[ ! -s dry.err ] || fail "dry run wrote to stderr: $(cat dry.err)"
[ ! -e out ] || fail "dry run created the destination"

"$korvel" --restore disc out > run.out 2> run.err || fail "restore exit $?"
[ ! -s run.out ] && [ ! -s run.err ] || fail "restore printed something off a terminal"
diff -r orig out || fail "restored tree differs"
diff <(tree_times orig) <(tree_times out) || fail "restored dates differ"

"$korvel" --restore disc out 2> again.err || fail "restore over the complete tree: exit $?"
grep -qx "[0-9]* already there" again.err || fail "restore over the complete tree: $(cat again.err)"

# Filled by the same rules as a paste: an existing file is never overwritten.
printf 'mine\n' > mine.txt
cp mine.txt "out/a:b.txt"
status=0
"$korvel" --restore disc out 2> again.err || status=$?
[ "$status" -eq 1 ] || fail "restore over a restored tree: exit $status"
grep -q "a:b.txt: a different file of that name exists" again.err || fail "no reason: $(cat again.err)"
cmp mine.txt "out/a:b.txt" || fail "an existing file was overwritten"

# An existing destination directory is entered and filled.
mkdir -p into/nested && printf 'kept\n' > into/nested/kept.txt
"$korvel" --restore disc into || fail "restore into an existing directory: exit $?"
[ -f into/nested/kept.txt ] && cmp orig/nested/deeper/deepest/random.bin into/nested/deeper/deepest/random.bin \
  || fail "existing directory not filled"

# Straight from the image: the same mapping, the same tree and dates.
make_restore_image orig disc.iso
"$korvel" --restore --dry-run disc.iso from-image > image-dry.out || fail "dry run from the image: exit $?"
diff -u "$image_golden" image-dry.out || fail "dry run from the image differs from $image_golden"
"$korvel" --restore disc.iso from-image 2> image.err || fail "restore from the image: exit $? $(cat image.err)"
diff -r orig from-image || fail "tree restored from the image differs"
diff <(tree_times orig) <(tree_times from-image) || fail "dates restored from the image differ"
"$korvel" --restore disc.iso/NESTED/DEEPER nested-only || fail "restore of a directory in the image: exit $?"
diff -r orig/nested/deeper nested-only || fail "directory restored from the image differs"
"$korvel" --restore "disc.iso/With Spaces/Ünïcödé dir" long-named || fail "restore by long names: exit $?"
diff -r "orig/With Spaces/Ünïcödé dir" long-named || fail "directory restored by its long names differs"

# Cut short: what lies before the cut is restored, the rest is said, exit 1.
head -c "$(( $(stat -c %s disc.iso) / 2 ))" disc.iso > cut.iso
for dry in --dry-run ""; do
  status=0
  # shellcheck disable=SC2086
  "$korvel" --restore $dry cut.iso "from-cut$dry" > /dev/null 2> cut.err || status=$?
  [ "$status" -eq 1 ] && grep -q "could be read only in part" cut.err || fail "cut image $dry: exit $status"
done

status=0
"$korvel" --restore disc.iso/NESTED/MISSING nowhere 2> inside.err || status=$?
[ "$status" -eq 2 ] && grep -q "MISSING: does not exist" inside.err && [ ! -e nowhere ] \
  || fail "missing directory in the image: exit $status"

# The same image as a CHD (chdman's default codecs): the same mapping, tree and dates.
printf 'FILE "disc.iso" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n' > disc.cue
chdman createcd -i disc.cue -o disc.chd > /dev/null 2>&1 || fail "chdman createcd: exit $?"
"$korvel" --restore --dry-run disc.chd from-chd > chd-dry.out || fail "dry run from the CHD: exit $?"
diff -u "$image_golden" chd-dry.out \
  || fail "dry run from the CHD differs from the image's"
"$korvel" --restore disc.chd from-chd 2> chd.err || fail "restore from the CHD: exit $? $(cat chd.err)"
diff -r orig from-chd || fail "tree restored from the CHD differs"
diff <(tree_times orig) <(tree_times from-chd) || fail "dates restored from the CHD differ"

for arguments in "--restore disc" "--restore disc a b" "--dry-run disc out" "--restore --bogus disc out"; do
  status=0
  # shellcheck disable=SC2086
  "$korvel" $arguments > /dev/null 2> bad.err || status=$?
  [ "$status" -eq 2 ] || fail "korvel $arguments: exit $status, not 2"
  grep -q -- "--help" bad.err || fail "korvel $arguments: no hint on stderr"
done
status=0
"$korvel" --restore missing out 2> missing.err || status=$?
[ "$status" -eq 2 ] && grep -q "missing: does not exist" missing.err || fail "missing source: exit $status"

# An empty path, as an unset variable gives it, is refused, and nothing lands in the working directory.
mkdir -p unset-here
for arguments in "../disc|" "|out" "--dry-run|../disc|"; do
  IFS='|' read -r -a words <<< "$arguments|"
  status=0
  (cd unset-here && "$korvel" --restore "${words[@]}" > /dev/null 2> ../empty.err) || status=$?
  [ "$status" -eq 2 ] && grep -q "may not be empty" empty.err || fail "empty path in '$arguments': exit $status"
  [ -z "$(ls -A unset-here)" ] || fail "empty path in '$arguments' wrote into the working directory"
done

# Latin-1 names, as old discs hold them, from a directory and from a Rock
# Ridge image: opened by their bytes, restored decoded as Windows-1252 and
# reported renamed, the bytes printed escaped.
mkdir -p latin1/$'R\xe9sum\xe9'
printf 'latin\n' > latin1/$'caf\xe9.txt'
printf 'x\n' > latin1/$'R\xe9sum\xe9'/x.txt
genisoimage -quiet -R -o latin1.iso latin1
printf 'caf\\xe9.txt -> caf\303\251.txt\nR\\xe9sum\\xe9/ -> R\303\251sum\303\251/\n' > latin1.head
printf '2 entries were renamed:\ncaf\\xe9.txt -> caf\303\251.txt\nR\\xe9sum\\xe9 -> R\303\251sum\303\251\n' > latin1.report
for source in latin1 latin1.iso; do
  "$korvel" --restore --dry-run "$source" latin1-out > latin1.out 2> latin1.err || fail "$source: dry run exit $?"
  head -n 2 latin1.out | cmp - latin1.head || fail "$source: dry run: $(cat latin1.out)"
  cmp latin1.err latin1.report || fail "$source: dry run report: $(cat latin1.err)"
  "$korvel" --restore "$source" latin1-out 2> latin1.err || fail "$source: restore exit $?"
  cmp latin1.err latin1.report || fail "$source: report: $(cat latin1.err)"
  cmp latin1/$'caf\xe9.txt' latin1-out/$'caf\303\251.txt' && cmp latin1/$'R\xe9sum\xe9'/x.txt latin1-out/$'R\303\251sum\303\251'/x.txt \
    || fail "$source: not restored under the decoded names"
  rm -rf latin1-out
done

"$korvel" --help | grep -q -- "--restore" || fail "--help does not list --restore"
echo PASS
