#!/usr/bin/env bash
# Copy in a Korvel showing a disc image and Paste in another Korvel: the files
# come out of the image under their long names, byte for byte, with the dates
# the image records, and nothing else arrives.
#   image_paste.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sample_image.sh"
use_korvel "${1:-}"
require_tools xclip genisoimage

start_x
make_sample_image

start_source_and_target "$image" "$target_dir"
expect_title "$source_window" "$image"
expect_title "$target_window" "$target_dir"

focus "$source_window"
keys ctrl+a ctrl+c
paste_answering_yes "$target_window" "$target_pid"

arrived()
{
    local path
    for path in "$tree"/*; do
        [[ -f $target_dir/${path##*/} ]] || return 1
    done
}
poll "$step_limit" arrived || fail "the copies did not arrive in $target_dir"

for path in "$tree"/*; do
    to=$target_dir/${path##*/}
    cmp "$path" "$to" || fail "'$to' differs from '$path'"
    [[ $(stat -c %Y "$to") == "$(stat -c %Y "$path")" ]] ||
        fail "'$to' was modified at $(stat -c %y "$to"), its source at $(stat -c %y "$path")"
done
shopt -s dotglob nullglob
copied=("$target_dir"/*)
sources=("$tree"/*)
((${#copied[@]} == ${#sources[@]})) || fail "$target_dir holds ${copied[*]##*/}, not only the copies"

quit_korvel "$target_pid" "$target_window"
quit_korvel "$source_pid" "$source_window"
echo "PASS"
