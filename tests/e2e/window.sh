#!/usr/bin/env bash
# The window as a desktop window: it opens at 500x330 and takes the size it is
# given, Escape never closes it (with the filter open or not), and Ctrl+F, a
# typed text, Ctrl+A and Ctrl+C put only the matching files on the clipboard.
#   window.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
dir="$work_dir/chapters"
mkdir -p "$dir"
for name in "Chapter 1.txt" "chapter 2.txt" "Index.txt" "notes.txt"; do
    echo "$name" >"$dir/$name"
done

start_korvel "$work_dir" "$dir"
wait_for_window "$korvel_pid"
main_window=$window
expect_title "$main_window" "$dir"

size_is()
{
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [[ $WIDTH == "$2" && $HEIGHT == "$3" ]]
}
poll "$step_limit" size_is "$main_window" 500 330 || fail "the window opened at ${WIDTH}x$HEIGHT, not 500x330"
timeout "$step_limit" xdotool windowsize --sync "$main_window" 900 600 || fail "cannot resize the window"
poll "$step_limit" size_is "$main_window" 900 600 || fail "resized to 900x600, the window is ${WIDTH}x$HEIGHT"

# Escape, twice, on the window: it stays, the only one, and the program runs
# on; the steps below go through the same window, so they see it did.
focus "$main_window"
keys Escape Escape
running "$korvel_pid" || fail "Escape ended the program"

# The filter, then Select All and Copy: only the chapters.
focus "$main_window"
keys ctrl+f
# The filter field holds the focus: Tab takes it on to the lists for the commands.
timeout "$step_limit" xdotool type --delay 40 "chapter" || fail "cannot type into the filter"
keys Tab
keys ctrl+a ctrl+c
printf 'Korvel\n%s/Chapter 1.txt\tChapter 1.txt\n%s/chapter 2.txt\tchapter 2.txt\n' "$dir" "$dir" >"$work_dir/chapters.list"
expect_clipboard "$work_dir/chapters.list"

# Escape clears the filter and leaves the window open; Ctrl+A, Ctrl+C take every file again.
keys Escape
running "$korvel_pid" || fail "Escape in the filter ended the program"
keys ctrl+a ctrl+c
printf 'Korvel\n' >"$work_dir/all.list"
for name in "Chapter 1.txt" "Index.txt" "chapter 2.txt" "notes.txt"; do
    printf '%s/%s\t%s\n' "$dir" "$name" "$name" >>"$work_dir/all.list"
done
expect_clipboard "$work_dir/all.list"
quit_korvel "$korvel_pid" "$main_window"
echo "PASS"
