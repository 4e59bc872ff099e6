#!/usr/bin/env bash
# Selection in the real program: a name typed into the file list moves to it
# without selecting it, and a double-click that shows a file's details leaves
# the selection as it was. Each time Ctrl+C must put only the clicked file on
# the X clipboard.
#   selection.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
dir="$work_dir/records ä"
mkdir -p "$dir"
for number in 0006 0042 0048 0054 0062; do
    echo "record $number" >"$dir/record.$number"
done
printf 'Korvel\n%s/record.0006\trecord.0006\n' "$dir" >"$work_dir/clicked"
printf 'something else' >"$work_dir/other"

start_korvel "$work_dir" "$dir"
wait_for_window "$korvel_pid"
main_window=$window
expect_title "$main_window" "$dir"
focus "$main_window"
# The file list's first entry: the click selects it and focuses the list.
first_file_point "$main_window"
click "$main_window" "$x" "$y"
timeout "$step_limit" xdotool type --delay 40 "record.0042" || fail "cannot type into the file list"
keys ctrl+c
expect_clipboard "$work_dir/clicked"

# Another program's text on the clipboard, so the next Copy must replace it.
xclip -selection clipboard -i "$work_dir/other"
expect_clipboard "$work_dir/other"
click "$main_window" "$x" "$y" 2
# The file's details are a box of their own, titled Korvel.
wait_for_window "$korvel_pid" '^Korvel$'
focus "$window"
keys Return
wait_until_closed "$korvel_pid" "$window"
focus "$main_window"
keys ctrl+c
expect_clipboard "$work_dir/clicked"
quit_korvel "$korvel_pid" "$main_window"
echo "PASS"
