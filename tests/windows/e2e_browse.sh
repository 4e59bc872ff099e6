#!/usr/bin/env bash
# korvel.exe opened on a directory of Z: that holds a table: the caption is
# the directory's path with its drive letter, and Select All and Copy put the
# long names on the clipboard as another program reads it, with Windows paths.
# At a drive root the directory list offers the prefix's drives.
#   e2e_browse.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
use_korvel_exe "${1:-}"

disc="$work_dir/Disc ä/SAMPLE"
mkdir -p "$disc/DOCS"
printf 'read me\n' >"$disc/README.TXT"
printf 'data\n' >"$disc/DATA.BIN"
printf 'notes\n' >"$disc/NOTES.TXT"
printf 'F README.TXT;1     \tRead Me First.txt\nF DATA.BIN;1       \tThe Data File.bin\nD DOCS               \tDocumentation\n' \
    >"$disc/TRANS.TBL"
[[ -d $WINEPREFIX/dosdevices/c: ]] || fail "the prefix has no drive C:"

start_korvel "$work_dir" "$(windows_path "$disc")"
wait_for_window "$korvel_pid"
main_window=$window
shown=$(shown_path "$disc")
expect_title "$main_window" "$shown"

focus "$main_window"
keys ctrl+a ctrl+c
printf 'Korvel\n%s/NOTES.TXT\tNOTES.TXT\n%s/README.TXT\tRead Me First.txt\n%s/DATA.BIN\tThe Data File.bin\n' \
    "$shown" "$shown" "$shown" >"$work_dir/expected"
# The list's order is the toolkit's; the test checks the entries.
header_then_sorted()
{
    awk 'NR == 1 { print; next } { print | "sort" }'
}
listed()
{
    timeout 10 xclip -selection clipboard -t UTF8_STRING -o >"$work_dir/clipboard" 2>/dev/null &&
        [[ $(header_then_sorted <"$work_dir/clipboard") == "$(header_then_sorted <"$work_dir/expected")" ]]
}
poll "$step_limit" listed || fail "the clipboard holds '$(cat "$work_dir/clipboard")'"

# A second window at the root of Z:; its first listing has no drives, as on
# every system, and Refresh adds them. Typing a name makes it current.
start_korvel "$work_dir" 'Z:\'
root_pid=$korvel_pid
wait_for_window "$root_pid"
root_window=$window
expect_title "$root_window" "Z:/"
focus "$root_window"
keys ctrl+r
keys C colon Return
expect_title "$root_window" "C:/"
# A drive root lists no "." or "..": the other drives come first.
keys Home Return
expect_title "$root_window" "Z:/"

quit_korvel "$root_pid" "$root_window"
quit_korvel "$korvel_pid" "$main_window"
echo "PASS"
