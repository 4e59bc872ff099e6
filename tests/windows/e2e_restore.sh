#!/usr/bin/env bash
# korvel.exe --restore of a disc image into a folder: the tree comes back under
# its long names, byte for byte with its dates, and the names Windows forbids
# (":" and "?") are mapped, as the Linux program maps them on a FAT disk.
# A CHD of the image (chdman's default codecs: LZMA, deflate and FLAC) restores
# the same tree.
#   e2e_restore.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../app/restore_tree.sh"
use_korvel_exe "${1:-}"
require_tools genisoimage chdman

make_restore_tree "$work_dir/orig"
make_restore_image "$work_dir/orig" "$work_dir/disc.iso" || fail "genisoimage could not write the image"

# expect_file OUT NAME ORIGINAL: OUT/NAME holds the bytes and date of orig/ORIGINAL.
expect_file()
{
    [[ -f $1/$2 ]] || fail "'$2' was not restored; the folder holds: $(cd "$1" && find . | sort | tr '\n' ' ')"
    expect_copy "$work_dir/orig/$3" "$1/$2"
}

# restore IMAGE OUT: korvel.exe --restore of IMAGE into OUT, which then holds
# the tree under its long names with the names Windows forbids mapped.
restore()
{
    local image=$1 out=$2 status=0 forbidden
    (cd "$work_dir" && timeout "$start_limit" "$wine" "$korvel" --restore "$(windows_path "$image")" \
        "$(windows_path "$out")" >"$out.out" 2>"$out.err") || status=$?
    ((status == 0)) || fail "--restore of $(basename "$image") ended with status $status: $(cat "$out.err")"
    expect_file "$out" "a_b.txt" "a:b.txt"
    expect_file "$out" "what_.txt" "what?.txt"
    expect_file "$out" "With Spaces/Ünïcödé dir/café crème.txt" "With Spaces/Ünïcödé dir/café crème.txt"
    expect_file "$out" "nested/deeper/deepest/random.bin" "nested/deeper/deepest/random.bin"
    [[ -d "$out/nested/deeper/deepest/last empty" ]] || fail "the empty directory was not restored"
    forbidden=$(cd "$out" && find . -name '*[:?]*')
    [[ -z $forbidden ]] || fail "names Windows forbids were written: $forbidden"
}
restore "$work_dir/disc.iso" "$work_dir/out"

printf 'FILE "disc.iso" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n' >"$work_dir/disc.cue"
chdman createcd -i "$work_dir/disc.cue" -o "$work_dir/disc.chd" >/dev/null 2>&1 || fail "chdman could not write the CHD"
restore "$work_dir/disc.chd" "$work_dir/out-chd"
echo "PASS"
