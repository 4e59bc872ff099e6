#!/usr/bin/env bash
# Cross-compiles the Windows platform layer with its test program and runs the
# program under Wine, in a Wine prefix made fresh for this run.
#   run_under_wine.sh OUTPUT_DIR INCLUDE_DIR SOURCE...
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,4p' "$0" >&2
  exit 2
fi
output_dir=$1
include_dir=$2
shift 2

cxx=x86_64-w64-mingw32-g++
source "$(dirname "${BASH_SOURCE[0]}")/../../windows/wine_prefix.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v "$cxx" >/dev/null 2>&1 || fail "$cxx is missing (Debian package g++-mingw-w64-x86-64)"

mkdir -p "$output_dir"
program=$output_dir/tst_windows_platform.exe
# Static runtime libraries, so that Wine needs no DLL from the cross-compiler.
"$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Werror -O1 -municode -static \
  -I"$include_dir" "$@" -o "$program" || fail "the cross-compilation failed"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvel-wine.XXXXXX")
# Nothing here needs a screen, and no window may wait on one.
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
  stop_wine
  rm -rf "$scratch"
}
trap cleanup EXIT

wine_step() {
  local what=$1
  shift
  if ! timeout "$wine_timeout" "$@" >"$scratch/step.log" 2>&1; then
    cat "$scratch/step.log" >&2
    fail "$what failed or took over $wine_timeout s"
  fi
}

make_wine_prefix "$scratch/prefix" "$scratch/wineboot.log"

# The drives the prefix really has: every dosdevices entry X: that leads to a directory.
drives=""
for entry in "$WINEPREFIX"/dosdevices/?:; do
  [ -e "$entry" ] || continue
  letter=$(basename "$entry" :)
  echo "prefix drive ${letter}: -> $(readlink "$entry")"
  if [ -d "$entry/" ]; then
    drives+=${letter^^}
  fi
done
[ "$(readlink -f "$WINEPREFIX/dosdevices/z:")" = / ] || fail "the prefix's z: does not lead to /"

# A CD drive without a disc: a drive of type cdrom whose mount point holds nothing.
no_disc=""
for letter in D E F G H I J K L M N O P Q R S T U V W X Y; do
  if [ ! -e "$WINEPREFIX/dosdevices/${letter,,}:" ] && [ ! -L "$WINEPREFIX/dosdevices/${letter,,}:" ]; then
    no_disc=$letter
    break
  fi
done
[ -n "$no_disc" ] || fail "the prefix has no free drive letter for a CD drive"
ln -s "$scratch/no disc inserted" "$WINEPREFIX/dosdevices/${no_disc,,}:"
wine_step "declaring ${no_disc}: a CD drive" "$wine" reg add 'HKLM\Software\Wine\Drives' /v "${no_disc,,}:" /d cdrom /f
wine_step "waiting for wineserver" "$wineserver" -w
echo "prefix drive ${no_disc}: -> a CD drive without a disc"

# Z: leads to /, so a Linux path becomes a Windows one through Z: and backslashes.
work=$scratch/work
mkdir "$work"
work_on_z="Z:${work//\//\\}"

cd "$work"
status=0
timeout "$wine_timeout" "$wine" "$program" "$work_on_z" "$drives" "$no_disc" | tee "$scratch/output" || status=$?
timeout 60 "$wineserver" -w || true
[ "$status" -eq 0 ] || fail "the test program ended with status $status"
grep -Eq '^[0-9]+ passed, 0 failed\r?$' "$scratch/output" || fail "the test program gave no closing line"
