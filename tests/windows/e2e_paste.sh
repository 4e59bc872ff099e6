#!/usr/bin/env bash
# Copy in one korvel.exe and Paste in a second: the files arrive under their
# long names through cmd.exe's copy, byte for byte with their dates; a second
# Paste of the same list over files of the user's own overwrites nothing and
# asks about the first of them, by its name.
#   e2e_paste.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
use_korvel_exe "${1:-}"

source_dir="$work_dir/Disc ä/SAMPLE"
target_dir="$work_dir/Ziel Ordner é"
mkdir -p "$source_dir" "$target_dir"
head -c 70000 /dev/urandom >"$source_dir/README.TXT"
printf 'data\r\n' >"$source_dir/DATA.BIN"
printf 'F README.TXT;1     \tRead Me First.txt\nF DATA.BIN;1       \tDie Daten ü.bin\n' >"$source_dir/TRANS.TBL"
touch -d @283996800 "$source_dir/README.TXT"
touch -d @796003200 "$source_dir/DATA.BIN"
declare -A long_name=([README.TXT]="Read Me First.txt" [DATA.BIN]="Die Daten ü.bin")

copy_all_from "$source_dir"
start_target_after_copy "$(windows_path "$target_dir")"
expect_title "$target_window" "$(shown_path "$target_dir")"
paste_answering_yes "$target_window" "$target_pid"

expect_arrivals "$target_dir" "${long_name[@]}"
for disc_name in "${!long_name[@]}"; do
    expect_copy "$source_dir/$disc_name" "$target_dir/${long_name[$disc_name]}"
done

# Again, over files of the user's own: cmd.exe's copy would replace them
# without asking; the paste asks about the first file in the way, naming it,
# and nothing is written while the question waits.
printf 'mine\n' >"$work_dir/mine"
for name in "${long_name[@]}"; do
    cp "$work_dir/mine" "$target_dir/$name"
done
quit_korvel "$target_pid" "$target_window"
start_target_after_copy "$(windows_path "$target_dir")"
paste_answering_yes "$target_window" "$target_pid"
# The box is a window of its own, titled Korvel as the first question was; a
# message box puts its text on the clipboard on Ctrl+C.
error_box_names_file()
{
    local box
    running "$target_pid" || fail "korvel.exe (pid $target_pid) ended"
    for box in $(timeout 10 xdotool search --all --onlyvisible --pid "$target_pid" --name '^Korvel$' 2>/dev/null); do
        # A box that went meanwhile is passed over.
        ( focus "$box" ) 2>/dev/null || continue
        keys ctrl+c
        if timeout 10 xclip -selection clipboard -t UTF8_STRING -o >"$work_dir/clipboard" 2>/dev/null &&
            grep -Fq -e "Read Me First.txt" -e "Die Daten ü.bin" "$work_dir/clipboard"; then
            window=$box
            return 0
        fi
    done
    return 1
}
poll "$step_limit" error_box_names_file ||
    fail "no box names the existing file; the last box said: $(cat "$work_dir/clipboard")"
for name in "${long_name[@]}"; do
    cmp "$work_dir/mine" "$target_dir/$name" || fail "the second Paste overwrote $name"
done
# The box stays: once Ctrl+C has made Wine's clipboard window the X focus,
# keys to the box have been seen to be lost, and the test's end stops the
# program anyway.
quit_korvel "$source_pid" "$source_window"
echo "PASS"
