#!/usr/bin/env bash
# A build without libfuse3: --mount says it is not available and exits 2,
# mounting nothing, while the rest of the command line works as ever.
#   mount_unavailable.sh KORVEL
set -euo pipefail
korvel=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source" "$work/mountpoint"
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 timeout 20 "$korvel" --mount "$work/source" "$work/mountpoint" 2>&1 >/dev/null) ||
    status=$?
[[ $status -eq 2 ]] || fail "korvel --mount answered $status: $err"
[[ $err == *"--mount is not available in this build"* ]] || fail "korvel --mount did not say it is not available: $err"
mountpoint -q "$work/mountpoint" && fail "something is mounted at the mount point"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$korvel" --version >/dev/null || fail "korvel --version failed"
echo PASS
