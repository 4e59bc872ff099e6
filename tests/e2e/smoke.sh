#!/usr/bin/env bash
# The real program on a real X server: the first window's title is the
# directory it lists, however the path was given, and Ctrl+Q ends the program
# with status 0.
#   smoke.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"

start_x

fixture="$work_dir/Disc Copy ä"
start="$work_dir/start here"
mkdir -p "$fixture/sub" "$start"
echo text >"$fixture/read me.txt"

# shows CWD TITLE [ARG]: Korvel started in CWD with ARG shows TITLE, then quits.
shows()
{
    local cwd=$1 expected=$2
    shift 2
    start_korvel "$cwd" "$@"
    wait_for_window "$korvel_pid"
    expect_title "$window" "$expected"
    quit_korvel "$korvel_pid" "$window"
}

shows "$start" "$fixture" "$fixture"
shows "$start" "$fixture" "../Disc Copy ä/sub/.."
shows "$start" "$fixture/sub" "$fixture/sub/"
shows "$start" "$fixture" "$fixture/read me.txt"
shows "$start" "$start" "$work_dir/no such directory"
shows "$start" "$start"
# A path that begins with "-" comes after "--".
mkdir "$start/-dash dir"
shows "$start" "$start/-dash dir" -- "-dash dir"

# The fixed size is in device-independent pixels: twice as large at scale 2.
QT_SCALE_FACTOR=2 start_korvel "$start"
wait_for_window "$korvel_pid"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH == 1000 && $HEIGHT == 660 ]] || fail "at scale 2 the window is ${WIDTH}x$HEIGHT, not 1000x660"
quit_korvel "$korvel_pid" "$window"

# --help and --version answer with no display at all, and open no window.
for option in --help --version; do
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$korvel" "$option") ||
        fail "korvel $option failed without a display"
    [[ $output == *Korvel* || $output == *Usage:* ]] || fail "korvel $option printed: $output"
done
# The program's texts follow the locale: German under a German one.
[[ $(env -u DISPLAY LC_ALL=de_DE.UTF-8 "$korvel" --help) == *"Zeigt Verzeichnisse"* ]] ||
    fail "korvel --help is not German under a German locale"
[[ $(env -u DISPLAY LC_ALL=C "$korvel" --help) == *"Browses directories"* ]] ||
    fail "korvel --help is not English under the C locale"
echo "PASS"
