# Sourced by the end-to-end tests that copy out of a disc image, on Linux and
# under Wine: make_sample_image writes a small tree of long names with dates
# of their own and genisoimage's image of it with a translation table, and
# makes an empty target folder. Sets tree, image and target_dir, below work_dir.
make_sample_image()
{
    tree="$work_dir/tree"
    image="$work_dir/Disc Images/sample disc.iso"
    target_dir="$work_dir/Ziel Ordner é"
    mkdir -p "$tree" "$(dirname "$image")" "$target_dir"
    printf 'read me first\n' >"$tree/Read Me First.txt"
    head -c 300000 /dev/urandom >"$tree/a rather long archive name.tar"
    printf 'all: ;\n' >"$tree/Makefile"
    local day=0 path
    for path in "$tree"/*; do
        touch -d "@$((600000000 + day * 86400 * 400))" "$path"
        day=$((day + 1))
    done
    genisoimage -quiet -T -o "$image" "$tree" || fail "genisoimage could not write the image"
}
