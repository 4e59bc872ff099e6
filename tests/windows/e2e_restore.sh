#!/usr/bin/env bash
# korvel.exe --restore of a disc image into a folder: the tree comes back under
# its long names, byte for byte with its dates, and the names Windows forbids
# (":" and "?") are mapped, as the Linux program maps them on a FAT disk.
# A CHD of the image, which this build has no codecs to read, is refused with
# a message that says so, and nothing is written.
#   e2e_restore.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../app/restore_tree.sh"
use_korvel_exe "${1:-}"
require_tools genisoimage chdman

make_restore_tree "$work_dir/orig"
make_restore_image "$work_dir/orig" "$work_dir/disc.iso" || fail "genisoimage could not write the image"

status=0
(cd "$work_dir" && timeout "$start_limit" "$wine" "$korvel" --restore "$(windows_path "$work_dir/disc.iso")" \
    "$(windows_path "$work_dir/out")" >"$work_dir/restore.out" 2>"$work_dir/restore.err") || status=$?
((status == 0)) || fail "--restore ended with status $status: $(cat "$work_dir/restore.err")"

out=$work_dir/out
expect_file()
{
    [[ -f $out/$1 ]] || fail "'$1' was not restored; the folder holds: $(cd "$out" && find . | sort | tr '\n' ' ')"
    expect_copy "$work_dir/orig/$2" "$out/$1"
}
expect_file "a_b.txt" "a:b.txt"
expect_file "what_.txt" "what?.txt"
expect_file "With Spaces/Ünïcödé dir/café crème.txt" "With Spaces/Ünïcödé dir/café crème.txt"
expect_file "nested/deeper/deepest/random.bin" "nested/deeper/deepest/random.bin"
[[ -d "$out/nested/deeper/deepest/last empty" ]] || fail "the empty directory was not restored"
forbidden=$(cd "$out" && find . -name '*[:?]*')
[[ -z $forbidden ]] || fail "names Windows forbids were written: $forbidden"

printf 'FILE "disc.iso" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n' >"$work_dir/disc.cue"
chdman createcd -i "$work_dir/disc.cue" -o "$work_dir/disc.chd" >/dev/null 2>&1 || fail "chdman could not write the CHD"
status=0
(cd "$work_dir" && timeout "$start_limit" "$wine" "$korvel" --restore "$(windows_path "$work_dir/disc.chd")" \
    "$(windows_path "$work_dir/out-chd")" >"$work_dir/chd.out" 2>"$work_dir/chd.err") || status=$?
((status != 0)) || fail "--restore of a CHD succeeded in a build that cannot read one"
grep -q "not readable in this build" "$work_dir/chd.err" || fail "no reason for the CHD: $(cat "$work_dir/chd.err")"
[[ ! -e $work_dir/out-chd ]] || fail "--restore of an unreadable CHD wrote $work_dir/out-chd"
echo "PASS"
