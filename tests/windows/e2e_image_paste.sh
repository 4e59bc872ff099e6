#!/usr/bin/env bash
# Copy in a korvel.exe showing a disc image and Paste in a second: the files
# come out of the image through the built-in writer, under their long names,
# byte for byte with the dates the image records.
#   e2e_image_paste.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/sample_image.sh"
use_korvel_exe "${1:-}"
require_tools genisoimage

make_sample_image

copy_all_from "$image"
start_target_after_copy "$(windows_path "$target_dir")"
paste_answering_yes "$target_window" "$target_pid"

names=()
for path in "$tree"/*; do
    names+=("${path##*/}")
done
expect_arrivals "$target_dir" "${names[@]}"
for name in "${names[@]}"; do
    expect_copy "$tree/$name" "$target_dir/$name"
done

quit_korvel "$target_pid" "$target_window"
quit_korvel "$source_pid" "$source_window"
echo "PASS"
