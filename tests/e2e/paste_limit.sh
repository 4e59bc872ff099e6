#!/usr/bin/env bash
# Paste under a file-size limit (ulimit -f): the copy that would pass it fails
# with the error box, the program goes on running, and nothing of the copy is
# left in the destination.
#   paste_limit.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
source_dir="$work_dir/disc"
target_dir="$work_dir/target"
mkdir "$source_dir" "$target_dir"
printf 'small\n' >"$source_dir/SMALL.TXT;1"
head -c $((4 << 20)) /dev/zero | tr '\0' 'b' >"$source_dir/BIG.BIN;1"
printf 'Korvel\n%s\tsmall.txt\n%s\tbig.bin\n' "$source_dir/SMALL.TXT;1" "$source_dir/BIG.BIN;1" >"$work_dir/list"

# Another program's list, held on the clipboard by xclip for as long as the test runs.
xclip -quiet -selection clipboard -i "$work_dir/list" >/dev/null 2>&1 &
started_pids+=("$!")
expect_clipboard "$work_dir/list"

file_size_limit=1024 start_korvel "$work_dir" "$target_dir"
wait_for_window "$korvel_pid"
korvel_window=$window
expect_title "$korvel_window" "$target_dir"

paste_answering_yes "$korvel_window" "$korvel_pid"
question=$window

small_copied()
{
    [[ -f $target_dir/small.txt ]]
}
poll "$step_limit" small_copied || fail "small.txt was not copied"

# The error box is a window of its own, titled Korvel like the question was.
wait_for_another_window "$korvel_pid" '^Korvel$' "$question"
error_box=$window
focus "$error_box"
keys Return
wait_until_closed "$korvel_pid" "$error_box"

shopt -s dotglob nullglob
left=("$target_dir"/*)
[[ ${left[*]##*/} == small.txt ]] || fail "$target_dir holds ${left[*]##*/}, not only small.txt"
cmp "$source_dir/SMALL.TXT;1" "$target_dir/small.txt" || fail "small.txt differs from its source"

quit_korvel "$korvel_pid" "$korvel_window"
echo "PASS"
