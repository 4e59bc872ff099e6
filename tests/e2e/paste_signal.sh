#!/usr/bin/env bash
# SIGTERM and SIGINT to a pasting window: the program stops the paste, waits
# for it and ends with 128 and the signal's number, and the destination holds
# the files copied before, whole, and nothing of the one being copied, also
# where copies are written under temporary names.
#   paste_signal.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
source_dir="$work_dir/from"
mkdir "$source_dir"
printf 'first\n' >"$source_dir/a.txt"
# Many blocks: the signal comes once the first of them is written.
head -c 64M /dev/urandom >"$source_dir/b.bin"
printf 'last\n' >"$source_dir/c.txt"
printf 'Korvel\n%s/a.txt\ta.txt\n%s/b.bin\tb.bin\n%s/c.txt\tc.txt\n' "$source_dir" "$source_dir" "$source_dir" \
    >"$work_dir/list"

start_korvel "$work_dir" "$source_dir"
source_pid=$korvel_pid
wait_for_window "$source_pid"
source_window=$window
focus "$source_window"
keys ctrl+a ctrl+c
expect_clipboard "$work_dir/list"

for signal in 15:143 2:130; do
    target_dir="$work_dir/into ${signal%:*}"
    mkdir "$target_dir"
    # The hook raises the signal in the program itself once the first block
    # of b.bin is written.
    export KORVEL_TEST_RAISE="${signal%:*}:b.bin" KORVEL_TEST_TEMPORARY_NAMES=1
    start_korvel "$work_dir" "$target_dir"
    unset KORVEL_TEST_RAISE KORVEL_TEST_TEMPORARY_NAMES
    target_pid=$korvel_pid
    wait_for_window "$target_pid"
    target_window=$window
    paste_answering_yes "$target_window" "$target_pid"
    expect_exit "$target_pid" "${signal#*:}"

    cmp "$source_dir/a.txt" "$target_dir/a.txt" || fail "signal ${signal%:*}: a.txt was not copied whole"
    shopt -s dotglob nullglob
    left=("$target_dir"/*)
    shopt -u dotglob nullglob
    [[ ${#left[@]} -eq 1 ]] || fail "signal ${signal%:*} left ${left[*]##*/} in the destination, not a.txt alone"
done

quit_korvel "$source_pid" "$source_window"
echo "PASS"
