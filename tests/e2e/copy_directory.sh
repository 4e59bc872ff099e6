#!/usr/bin/env bash
# Copy Directory and Paste between two running Korvel programs: a tree written
# by genisoimage -T and read without long-name extensions arrives whole under
# its long names, with its contents and dates; a directory of Latin-1 names
# arrives under them decoded as Windows-1252; then a crafted list naming a
# path outside the destination, put on the clipboard by another program, is
# refused without writing anything.
#   copy_directory.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../app/restore_tree.sh"
use_korvel "${1:-}"
require_tools xclip genisoimage bsdtar

start_x
make_restore_tree "$work_dir/orig"
make_restore_disc "$work_dir/orig" "$work_dir/Disc/CD"
latin_dir="$work_dir/Disc/Latin"$'\xe9'
mkdir "$latin_dir"
printf latin >"$latin_dir/caf"$'\xe9'".txt"
e_acute=$'\xc3\xa9'
target_dir="$work_dir/Ziel Ordner é"
mkdir "$target_dir"

start_source_and_target "$work_dir/Disc" "$target_dir"
expect_title "$source_window" "$work_dir/Disc"

# Typing a name makes it the directory list's current entry.
focus "$source_window"
keys C D ctrl+shift+c
list_starts()
{
    timeout 10 xclip -selection clipboard -t UTF8_STRING -o >"$work_dir/clipboard" 2>/dev/null &&
        [[ $(head -n 2 "$work_dir/clipboard") == "Korvel"$'\n'"$work_dir/Disc/CD"$'\t'"CD/" ]]
}
poll "$step_limit" list_starts || fail "the clipboard holds no tree of CD: $(head -c 300 "$work_dir/clipboard")"

focus "$target_window"
keys ctrl+v
wait_for_window "$target_pid" '^Korvel$'
focus "$window"
keys Return
arrived()
{
    [[ -f "$target_dir/CD/nested/deeper/deepest/random.bin" ]] &&
        cmp -s "$work_dir/orig/nested/deeper/deepest/random.bin" "$target_dir/CD/nested/deeper/deepest/random.bin" &&
        [[ $(stat -c %y "$target_dir/CD") == "$(stat -c %y "$work_dir/Disc/CD")" ]]
}
poll "$step_limit" arrived || fail "the tree did not arrive in $target_dir"
diff -r "$work_dir/orig" "$target_dir/CD" || fail "the pasted tree differs from the original"
diff <(tree_times "$work_dir/orig") <(tree_times "$target_dir/CD") || fail "the pasted tree's dates differ"

# Bytes that are no UTF-8 cross the clipboard as text, escaped.
focus "$source_window"
keys Down ctrl+shift+c
latin_listed()
{
    timeout 10 xclip -selection clipboard -t UTF8_STRING -o >"$work_dir/clipboard" 2>/dev/null &&
        grep -qF "%$work_dir/Disc/Latin%%E9"$'\t'"Latin$e_acute/" "$work_dir/clipboard"
}
poll "$step_limit" latin_listed || fail "the clipboard holds no tree of Latin: $(head -c 300 "$work_dir/clipboard")"
paste_answering_yes "$target_window" "$target_pid"
question=$window
latin_arrived()
{
    [[ $(cat "$target_dir/Latin$e_acute/caf$e_acute.txt" 2>/dev/null) == latin ]]
}
poll "$step_limit" latin_arrived || fail "the Latin-1 tree did not arrive under its decoded names"
# Its renamed entries are reported in a box of the same title.
wait_until_closed "$target_pid" "$question"
wait_for_another_window "$target_pid" '^Korvel$' "$question"
report_box=$window
focus "$report_box"
keys Return
wait_until_closed "$target_pid" "$report_box"

# A list no Korvel writes: a ".." component would leave the destination.
mkdir "$work_dir/empty target"
printf 'Korvel\n%s\tx/../../escaped\n%s\tx/../../escaped/\n' "$work_dir/orig/a:b.txt" "$work_dir/orig" |
    xclip -selection clipboard -t UTF8_STRING -i
start_korvel "$work_dir" "$work_dir/empty target"
crafted_pid=$korvel_pid
wait_for_window "$crafted_pid"
crafted_window=$window
focus "$crafted_window"
keys ctrl+v
wait_for_window "$crafted_pid" '^Korvel$'
question=$window
focus "$question"
keys Return
# The error box, titled Korvel as the question was, once the question has gone.
wait_until_closed "$crafted_pid" "$question"
wait_for_another_window "$crafted_pid" '^Korvel$' "$question"
error_box=$window
focus "$error_box"
keys Return
wait_until_closed "$crafted_pid" "$error_box"
shopt -s dotglob nullglob
written=("$work_dir/empty target"/*)
((${#written[@]} == 0)) || fail "a crafted list wrote ${written[*]}"
[[ ! -e $work_dir/escaped ]] || fail "a crafted list wrote outside its destination"

quit_korvel "$crafted_pid" "$crafted_window"
quit_korvel "$target_pid" "$target_window"
quit_korvel "$source_pid" "$source_window"
echo "PASS"
