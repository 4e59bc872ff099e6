#!/usr/bin/env bash
# Copy in the real program: files selected with a click and with Ctrl+A, copied
# with Ctrl+C, reach another program through the X clipboard as the transfer
# list, byte for byte. The directories are built from real discs' tables.
#   copy.sh KORVEL_BINARY FIXTURE_TABLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/disc_fixture.sh"
use_korvel "${1:-}"
tables=${2:-}
[[ -d $tables ]] || fail "no fixture tables at '$tables'"
require_tools xclip

start_x
discs="$work_dir/Discs ä"

# copies DISC TABLE: Korvel on DISC built with TABLE puts the expected transfer
# lists on the clipboard.
copies()
{
    local dir="$discs/$1"
    build_disc "$dir" "$1" "$2"
    expect_files "$1"
    ((${#shown_files[@]} >= 2)) || fail "$1: too few files to tell a selection from all"
    transfer_list "$dir" 0 >"$work_dir/first"
    transfer_list "$dir" "${!shown_files[@]}" >"$work_dir/all"

    start_korvel "$work_dir" "$dir"
    wait_for_window "$korvel_pid"
    expect_title "$window" "$dir"
    focus "$window"
    # The file list's first entry: the click selects it and focuses the list.
    first_file_point "$window"
    click "$window" "$x" "$y"
    keys ctrl+c
    expect_clipboard "$work_dir/first"
    keys ctrl+a ctrl+c
    expect_clipboard "$work_dir/all"
    quit_korvel "$korvel_pid" "$window"
}

# The SunOS disc has a file and a directory that differ only in the file's
# version suffix (RELEASE.;1 and RELEASE), so a mount would show one name twice.
copies sunos-recorded "$tables/sunos-4.1.4-source-cd.TRANS.TBL"
copies bsd-mount "$tables/bsd-os-2.0-source-cd.TRANS.TBL"
copies gnu-mount "$tables/gnu-source-archive.TRANS.TBL"
# A table as mastering tools write it, with long names that hold spaces,
# several dots, letters outside ASCII or no dot, and one line whose long name
# follows a single space.
copies sample-recorded "$discs_dir/sample.TRANS.TBL"
echo "PASS"
