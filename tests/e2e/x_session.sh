# Sourced by the end-to-end tests: a private X server for one test, Korvel
# processes started on it, waits with deadlines, and the removal of every
# process and file the test made, however it ends.
set -euo pipefail
shopt -s extglob

# Generous limits: a loaded two-core CI machine starts Qt programs slowly.
readonly start_limit=60
readonly step_limit=30

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

require_tools()
{
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/dev test installs it)"
    done
}

work_dir=$(mktemp -d)
# The physical path: Korvel's working directory comes back without symbolic links.
work_dir=$(cd "$work_dir" && pwd -P)
started_pids=()

forget_pid()
{
    local kept=() pid
    for pid in "${started_pids[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    started_pids=("${kept[@]}")
}

# True while the process runs; the shell reaps its children as they end.
running()
{
    kill -0 "$1" 2>/dev/null
}

ended()
{
    ! running "$1"
}

now_us()
{
    echo "${EPOCHREALTIME//[.,]/}"
}

stop_processes()
{
    local index pid waited
    # Newest first, so the X server goes after its clients.
    for ((index = ${#started_pids[@]} - 1; index >= 0; index--)); do
        pid=${started_pids[index]}
        kill "$pid" 2>/dev/null || continue
        waited=0
        while running "$pid" && ((waited++ < 50)); do
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    started_pids=()
}

cleanup()
{
    local status=$?
    stop_processes
    if ((status != 0)) && [[ -s $work_dir/korvel.log ]]; then
        echo "--- Korvel's output:" >&2
        cat "$work_dir/korvel.log" >&2
    fi
    chmod -R u+rwX "$work_dir" 2>/dev/null || true
    rm -rf "$work_dir"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# poll SECONDS COMMAND...: runs COMMAND until it succeeds; false once SECONDS
# have passed without.
poll()
{
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    until "$@"; do
        (($(now_us) < deadline)) || return 1
        sleep 0.1
    done
}

display_ready()
{
    running "$xvfb_pid" || fail "Xvfb ended: $(cat "$work_dir/xvfb.log")"
    [[ $(wc -l <"$work_dir/display") -ge 1 ]]
}

# Starts an X server on a free display that the server picks itself, so tests
# can run side by side, and points DISPLAY at it. -noreset: a server that resets
# when its last client leaves refuses a client that connects meanwhile.
start_x()
{
    require_tools Xvfb xdotool
    : >"$work_dir/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work_dir/display" >"$work_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    started_pids+=("$xvfb_pid")
    poll "$start_limit" display_ready || fail "no X server within ${start_limit}s"
    export DISPLAY=":$(head -n 1 "$work_dir/display")"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR=$work_dir/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset XAUTHORITY
}

# use_korvel BINARY: the program the test drives, by an absolute path.
use_korvel()
{
    [[ -f $1 && -x $1 ]] || fail "no Korvel binary at '$1'"
    korvel=$(cd "$(dirname "$1")" && pwd -P)/$(basename "$1")
}

# start_korvel DIR [ARG]: starts Korvel with DIR as its working directory; sets
# korvel_pid. Names on disc are UTF-8, as the test's own files are. With
# file_size_limit set, Korvel runs under ulimit -f of that many KiB.
start_korvel()
{
    local dir=$1
    shift
    (cd "$dir" && { [[ -z ${file_size_limit:-} ]] || ulimit -f "$file_size_limit"; } &&
        LC_ALL=C.UTF-8 exec "$korvel" "$@") >>"$work_dir/korvel.log" 2>&1 &
    korvel_pid=$!
    started_pids+=("$korvel_pid")
}

# start_source_and_target SOURCE TARGET: one Korvel on each, both started from
# work_dir; sets source_pid, source_window, target_pid and target_window.
start_source_and_target()
{
    start_korvel "$work_dir" "$1"
    source_pid=$korvel_pid
    wait_for_window "$source_pid"
    source_window=$window
    start_korvel "$work_dir" "$2"
    target_pid=$korvel_pid
    wait_for_window "$target_pid"
    target_window=$window
}

find_visible_window()
{
    # --all: by default a window that meets any one criterion matches.
    local pid=$1 criteria=(--all --onlyvisible --pid "$1")
    [[ -z ${2:-} ]] || criteria+=(--name "$2")
    running "$pid" || fail "Korvel (pid $pid) ended early"
    window=$(timeout 10 xdotool search "${criteria[@]}" 2>/dev/null | head -n 1) || true
    [[ -n $window ]]
}

# wait_for_window PID [TITLE_REGEX]: sets window to a mapped window of PID.
wait_for_window()
{
    poll "$start_limit" find_visible_window "$1" "${2:-}" ||
        fail "no window of pid $1 titled /${2:-}/ within ${start_limit}s"
}

# The windows of PID that are shown now, one id a line; false when xdotool
# could not tell. xdotool's status 1 says only that none are shown.
shown_windows()
{
    local status=0
    shown=$(timeout 10 xdotool search --all --onlyvisible --pid "$1" 2>/dev/null) || status=$?
    ((status == 0 || status == 1))
}

window_closed()
{
    running "$1" || fail "Korvel (pid $1) ended early"
    shown_windows "$1" && ! grep -qx -- "$2" <<<"$shown"
}

# wait_until_closed PID WINDOW: the window of PID is no longer shown.
wait_until_closed()
{
    poll "$step_limit" window_closed "$1" "$2" || fail "window $2 of pid $1 still shown after ${step_limit}s"
}

another_window()
{
    find_visible_window "$1" "$2" && [[ $window != "$3" ]]
}

# wait_for_another_window PID TITLE_REGEX OLD_WINDOW: sets window to a mapped
# window of PID so titled that is not OLD_WINDOW, such as a box that follows
# another one of the same title.
wait_for_another_window()
{
    poll "$step_limit" another_window "$1" "$2" "$3" ||
        fail "no window of pid $1 titled /$2/ other than $3 within ${step_limit}s"
}

title_is()
{
    title=$(timeout 10 xdotool getwindowname "$1") || return 1
    [[ $title == "$2" ]]
}

# expect_title WINDOW TITLE
expect_title()
{
    poll "$step_limit" title_is "$1" "$2" || fail "window title is '$title', expected '$2'"
}

# There is no window manager: the test gives a window the input focus itself.
focus()
{
    timeout "$step_limit" xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
}

keys()
{
    timeout "$step_limit" xdotool key --delay 30 "$@" || fail "cannot send keys $*"
}

# paste_answering_yes WINDOW PID: Edit > Paste in the window of Korvel PID, and
# Yes to its question "Copy files to ...", a box of its own titled Korvel,
# which $window names afterwards.
paste_answering_yes()
{
    focus "$1"
    keys ctrl+v
    wait_for_window "$2" '^Korvel$'
    focus "$window"
    keys Return
}

# click WINDOW X Y [REPEAT]: a left click, or REPEAT of them in a row, at a
# point of the window's client area. No --sync: it waits for a motion that
# never comes when the pointer is there already, and the server moves the
# pointer before it presses the button anyway.
click()
{
    timeout "$step_limit" xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 80 1 ||
        fail "cannot click at $2,$3"
}

# first_file_point WINDOW: sets x and y to a point of the file list's first
# entry in a browser window, from the size the window has on the screen. The
# form is laid out on 500x330 device-independent pixels, the file list at
# x 300 to 470 and from y 70; 10 below its top is inside its first row.
first_file_point()
{
    local WIDTH='' HEIGHT=''
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    [[ -n $WIDTH && -n $HEIGHT ]] || fail "cannot read the size of window $1"
    x=$((WIDTH * (300 + 170 / 2) / 500))
    y=$((HEIGHT * (70 + 10) / 330))
}

# expect_exit PID STATUS: waits for the process to end with that status.
expect_exit()
{
    local pid=$1 expected=$2 status=0
    poll "$step_limit" ended "$pid" || fail "pid $pid still runs after ${step_limit}s"
    wait "$pid" || status=$?
    forget_pid "$pid"
    ((status == expected)) || fail "pid $pid ended with status $status, expected $expected"
}

# quit_korvel PID WINDOW: Ctrl+Q in the window ends the program with status 0.
quit_korvel()
{
    focus "$2"
    keys ctrl+q
    expect_exit "$1" 0
}

clipboard_holds()
{
    timeout 10 xclip -selection clipboard -t UTF8_STRING -o >"$work_dir/clipboard" 2>/dev/null &&
        cmp -s "$1" "$work_dir/clipboard"
}

# expect_clipboard FILE: the clipboard's text, as another program reads it,
# comes to be FILE's bytes.
expect_clipboard()
{
    if ! poll "$step_limit" clipboard_holds "$1"; then
        diff <(cat -A "$1") <(cat -A "$work_dir/clipboard") >&2 || true
        fail "the clipboard does not hold $1 (expected and actual bytes above)"
    fi
}
