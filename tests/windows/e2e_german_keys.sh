#!/usr/bin/env bash
# The deployed korvel.exe started under a German locale names the keys of its
# menu items in German ("Strg+N"), from the Qt translations the package puts
# beside it; under the C locale it names them in English. Qt draws its menus
# itself, so no window system call tells their text: the test reads the open
# File menu off the screen with tesseract, and the English run shows that the
# reading works at all.
#   e2e_german_keys.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
use_korvel_exe "${1:-}"
require_tools tesseract import
# The window shows an empty folder, so that only the menu holds key names.
mkdir -p "$work_dir/shown"
: >"$work_dir/screen.txt"

# menu_reads WINDOW PATTERN: the part of the screen under the window, enlarged
# for the reader, holds the key name PATTERN at least twice (a reading may
# miss a line); the text read is left in $work_dir/screen.txt.
menu_reads()
{
    local X Y WIDTH HEIGHT
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$1")" || fail "window $1 has gone"
    timeout 30 import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -resize 300% -colorspace Gray \
        "$work_dir/screen.png" 2>/dev/null &&
        OMP_THREAD_LIMIT=1 timeout 60 tesseract "$work_dir/screen.png" "$work_dir/screen" >/dev/null 2>&1 &&
        (($(grep -cE -- "$2" "$work_dir/screen.txt") >= 2))
}

# menu_keys LOCALE MENU_KEY EXPECTED UNEXPECTED: korvel.exe under LOCALE, its
# File menu opened with MENU_KEY, shows the key names EXPECTED (an extended
# regular expression) and nowhere UNEXPECTED.
menu_keys()
{
    local locale=$1 menu_key=$2 expected=$3 unexpected=$4
    korvel_env=("LC_ALL=$locale")
    start_korvel "$work_dir" "$(windows_path "$work_dir/shown")"
    wait_for_window "$korvel_pid"
    local main_window=$window
    focus "$main_window"
    keys "$menu_key"
    poll "$step_limit" menu_reads "$main_window" "$expected" ||
        fail "under $locale the File menu does not read '$expected': $(tr '\n' ' ' <"$work_dir/screen.txt")"
    ! grep -qE -- "$unexpected" "$work_dir/screen.txt" ||
        fail "under $locale the File menu reads '$unexpected': $(tr '\n' ' ' <"$work_dir/screen.txt")"
    keys Escape
    quit_korvel "$korvel_pid" "$main_window"
}

# The reader may put a space around the "+".
menu_keys C.UTF-8 alt+f 'Ctrl ?\+' 'Strg'
menu_keys de_DE.UTF-8 alt+d 'Strg ?\+' 'Ctrl'
echo "PASS"
