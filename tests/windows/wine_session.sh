# Sourced by the Windows end-to-end tests: the Linux tests' X session helpers
# (waits with deadlines, keys, clipboard, cleanup), with korvel.exe started
# under Wine in the prefix and on the X server that run.sh made for the run.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"

# A failure keeps a picture of the screen, for the cause that a message cannot say.
fail()
{
    echo "FAIL: $*" >&2
    if [[ -n ${KORVEL_FAILURE_PICTURES:-} ]] && command -v import >/dev/null 2>&1; then
        mkdir -p "$KORVEL_FAILURE_PICTURES"
        timeout 20 import -window root "$KORVEL_FAILURE_PICTURES/$(basename "$0" .sh).png" 2>/dev/null || true
    fi
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"
[[ -n ${WINEPREFIX:-} && -d $WINEPREFIX && -n ${DISPLAY:-} ]] ||
    fail "no Wine prefix or display; run the Windows tests through tests/windows/run.sh"
require_tools xdotool xclip "$wine"
korvel_env=()

# The caption spelling: the drive letter and "/" separators.
shown_path()
{
    echo "Z:$1"
}

# use_korvel_exe PROGRAM: the deployed korvel.exe, beside its DLLs.
use_korvel_exe()
{
    [[ -f $1 && -f $(dirname "$1")/platforms/qwindows.dll ]] || fail "no deployed korvel.exe at '$1'"
    korvel=$(cd "$(dirname "$1")" && pwd -P)/$(basename "$1")
}

# start_korvel DIR [ARG]: korvel.exe under Wine with DIR as its working
# directory, and the NAME=VALUE words of the array korvel_env, if set, in its
# environment alone; sets korvel_pid, which is also the pid its windows carry.
start_korvel()
{
    local dir=$1
    shift
    (cd "$dir" && exec env "${korvel_env[@]}" "$wine" "$korvel" "$@") >>"$work_dir/korvel.log" 2>&1 &
    korvel_pid=$!
    started_pids+=("$korvel_pid")
}

# Wine makes a window active on a click, not on the X input focus alone, and
# keys go to the active window. The click lands on the window's bottom right
# corner, a margin in the browser window and in message boxes alike.
focus()
{
    local WIDTH HEIGHT
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$1")" || fail "window $1 has gone"
    timeout "$step_limit" xdotool windowraise "$1" || fail "cannot raise window $1"
    click "$1" $((WIDTH - 3)) $((HEIGHT - 3))
    timeout "$step_limit" xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
}


# copy_all_from PATH: a korvel.exe on PATH (a Linux path), its caption checked,
# and Select All and Copy there. Sets source_pid and source_window.
copy_all_from()
{
    start_korvel "$work_dir" "$(windows_path "$1")"
    source_pid=$korvel_pid
    wait_for_window "$source_pid"
    source_window=$window
    expect_title "$source_window" "$(shown_path "$1")"
    focus "$source_window"
    keys ctrl+a ctrl+c
}

# start_target_after_copy DIR: a second korvel.exe on DIR, started once the
# clipboard holds a transfer list. A window hears of later clipboard changes
# through Wine's own messages, which may come after the keys of a Paste; a
# window that starts after the Copy reads the clipboard as it is built.
# Sets target_pid and target_window.
start_target_after_copy()
{
    poll "$step_limit" eval '[[ $(timeout 10 xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null | head -n 1) == Korvel ]]' ||
        fail "the clipboard holds no transfer list"
    start_korvel "$work_dir" "$1"
    target_pid=$korvel_pid
    wait_for_window "$target_pid"
    target_window=$window
}

# expect_arrivals DIR NAME...: the files come to be in DIR, and nothing else.
expect_arrivals()
{
    local dir=$1 name
    shift
    arrived()
    {
        for name in "$@"; do
            [[ -f $dir/$name ]] || return 1
        done
    }
    poll "$step_limit" arrived "$@" || fail "the copies did not arrive in $dir: $(ls -A "$dir")"
    local held
    held=$(find "$dir" -mindepth 1 -maxdepth 1 | wc -l)
    ((held == $#)) || fail "$dir holds $(ls -A "$dir" | tr '\n' ' '), not only the $# copies"
}

# expect_copy FROM TO: TO holds FROM's bytes and its modification time.
expect_copy()
{
    cmp -s "$1" "$2" || fail "'$2' differs from its source '$1'"
    [[ $(stat -c %Y "$2") == "$(stat -c %Y "$1")" ]] ||
        fail "'$2' was modified at $(stat -c %y "$2"), its source at $(stat -c %y "$1")"
}
