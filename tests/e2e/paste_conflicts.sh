#!/usr/bin/env bash
# Paste into a half-filled folder, answered from the keyboard: a file of the
# same size and time is there already and asks nothing; each different file of
# a name asks, and Keep Both, Replace and Skip do what they say; the message
# at the end names what was renamed and what was skipped; Escape is Stop.
#   paste_conflicts.sh KORVEL_BINARY
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
use_korvel "${1:-}"
require_tools xclip

start_x
source_dir="$work_dir/from"
target_dir="$work_dir/into"
mkdir "$source_dir" "$target_dir"
for name in a b c d e; do printf 'new %s\n' "$name" > "$source_dir/$name.txt"; done
cp -p "$source_dir/e.txt" "$target_dir/e.txt"
for name in a b c; do printf 'mine %s\n' "$name" > "$target_dir/$name.txt"; done
before_e=$(stat -c '%i %z' "$target_dir/e.txt")

start_source_and_target "$source_dir" "$target_dir"
focus "$source_window"
keys ctrl+a ctrl+c
paste_answering_yes "$target_window" "$target_pid"

# answer KEY: the next box titled Korvel, once the one before is gone, answered with KEY.
answer()
{
    wait_until_closed "$target_pid" "$window"
    wait_for_window "$target_pid" '^Korvel$'
    focus "$window"
    keys "$1"
}
answer k      # a.txt: Keep Both
answer r      # b.txt: Replace
answer s      # c.txt: Skip
answer Return # the message at the end

wait_until_closed "$target_pid" "$window"
expect() { [[ $(cat "$target_dir/$1") == "$2" ]] || fail "$1 holds '$(cat "$target_dir/$1")', not '$2'"; }
expect a.txt "mine a"
expect "a (2).txt" "new a"
expect b.txt "new b"
expect c.txt "mine c"
expect d.txt "new d"
[[ $(stat -c '%i %z' "$target_dir/e.txt") == "$before_e" ]] || fail "e.txt, there already, was written again"
shopt -s dotglob nullglob
left=("$target_dir"/.korvel-copy-*)
((${#left[@]} == 0)) || fail "temporaries left: ${left[*]}"

# Again, with Escape at the first question: the paste stops there.
rm "$target_dir/d.txt"
paste_answering_yes "$target_window" "$target_pid"
answer Escape # a.txt: Stop
answer Return # the error box
wait_until_closed "$target_pid" "$window"
[[ ! -e $target_dir/d.txt ]] || fail "the paste went on after Stop"

quit_korvel "$target_pid" "$target_window"
quit_korvel "$source_pid" "$source_window"
echo "PASS"
