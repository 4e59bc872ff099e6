#!/usr/bin/env bash
# The window as a screen reader reads it, through AT-SPI on a session bus and
# an accessibility bus of the test's own: the two lists by their labels' names,
# the directory list a single column of names, the path bar, the filter field
# and its clear button named.
#   accessible.sh KORVEL_BINARY
if [[ ${KORVEL_IN_SESSION:-} != 1 ]]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (scripts/dev test installs it)" >&2; exit 1; }
    KORVEL_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
readonly launcher=/usr/libexec/at-spi-bus-launcher
readonly reader=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py")
[[ -x $launcher ]] || fail "$launcher is missing (scripts/dev test installs at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/dev test installs python3-pyatspi)"

start_x
"$launcher" --launch-immediately >"$work_dir/at-spi.log" 2>&1 &
started_pids+=("$!")
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

disc="$work_dir/CD"
mkdir -p "$disc/DOCS"
printf 'D DOCS\tDocuments\nF README.TXT\tRead Me First.txt\n' >"$disc/TRANS.TBL"
printf 'x' >"$disc/README.TXT"
start_korvel "$disc"
wait_for_window "$korvel_pid"
main_window=$window

# expect_line TREE LINE: the tree read holds that line.
expect_line()
{
    grep -qxF -- "$2" <<<"$1" || fail "no '$2' in what a screen reader reads:"$'\n'"$1"
}

tree=$("${reader[@]}" "$korvel_pid" Files "$start_limit") || fail "the file list never showed to AT-SPI: $tree"
expect_line "$tree" $'table\tDirectories\tcolumns=1'
expect_line "$tree" $'table\tFiles\tcolumns=4'
expect_line "$tree" $'label\tDirectories'
expect_line "$tree" $'text\tPath'

# Edit > Filter, with a text typed: the field and the button that clears it.
focus "$main_window"
keys ctrl+f x
tree=$("${reader[@]}" "$korvel_pid" 'Clear the filter' "$step_limit") || fail "the filter's button never showed: $tree"
expect_line "$tree" $'text\tFilter'
expect_line "$tree" $'push button\tClear the filter'

quit_korvel "$korvel_pid" "$main_window"
echo "PASS"
