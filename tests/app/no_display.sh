#!/usr/bin/env bash
# With no display, every answer that needs no window comes before the toolkit
# looks for one: bad arguments, toolkit options among them, end with the
# usage error and status 2, never with the toolkit's failure to connect.
#   no_display.sh KORVEL
set -euo pipefail
korvel=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
run() {
    status=0
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$korvel" "$@" 2>&1 >/dev/null) || status=$?
}
for args in "--bogus" "-platform xcb --bogus" "--style=fusion -x" "--dry-run a b"; do
    # shellcheck disable=SC2086
    run $args
    [[ $status -eq 2 ]] || fail "korvel $args answered $status: $err"
    [[ $err == *"korvel --help"* ]] || fail "korvel $args printed no usage error: $err"
done
run --help
[[ $status -eq 0 ]] || fail "korvel --help answered $status: $err"
echo PASS
