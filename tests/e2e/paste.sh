#!/usr/bin/env bash
# Copy and Paste between two running Korvel programs: the files selected in one
# arrive in the other's directory under their long names, with the source's
# contents and modification times, writable although the source is read-only.
#   paste.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/disc_fixture.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
source_dir="$work_dir/Disc ä/sample"
target_dir="$work_dir/Ziel Ordner é"
build_disc "$source_dir" sample-mount "$discs_dir/sample.TRANS.TBL"
mkdir "$target_dir"

expect_files sample-mount
transfer_list "$source_dir" "${!shown_files[@]}" >"$work_dir/all"
# Modification times years apart, with fractions of a second, and files
# read-only as they are on a disc.
day=0
for path in "$source_dir"/*; do
    [[ -f $path ]] || continue
    touch -d "@$((280000000 + day * 86400 * 400)).$((day * 111111111))" "$path"
    chmod a-w "$path"
    day=$((day + 1))
done

start_source_and_target "$source_dir" "$target_dir"
expect_title "$source_window" "$source_dir"
expect_title "$target_window" "$target_dir"

focus "$source_window"
keys ctrl+a ctrl+c
expect_clipboard "$work_dir/all"

paste_answering_yes "$target_window" "$target_pid"

arrived()
{
    local name
    for name in "${shown_files[@]}"; do
        [[ -f $target_dir/$name ]] || return 1
    done
}
poll "$step_limit" arrived || fail "the copies did not arrive in $target_dir"

for index in "${!shown_files[@]}"; do
    from=$source_dir/${disc_names[index]}
    to=$target_dir/${shown_files[index]}
    cmp "$from" "$to" || fail "'$to' differs from '$from'"
    [[ $(stat -c %y "$to") == "$(stat -c %y "$from")" ]] ||
        fail "'$to' was modified at $(stat -c %y "$to"), its source at $(stat -c %y "$from")"
    [[ $(stat -c %A "$to") == ??w* ]] || fail "'$to' is not writable by its owner"
done
shopt -s dotglob nullglob
copied=("$target_dir"/*)
((${#copied[@]} == ${#shown_files[@]})) || fail "$target_dir holds ${copied[*]##*/}, not only the copies"

quit_korvel "$target_pid" "$target_window"
quit_korvel "$source_pid" "$source_window"
echo "PASS"
