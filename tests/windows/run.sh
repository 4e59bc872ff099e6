#!/usr/bin/env bash
# The Windows tests of one run, under Wine on a private X server, in one fresh
# Wine prefix shared by all of them: the cross-built QtTest programs (through
# ctest, which starts each with wine_test.sh), then the end-to-end scripts
# e2e_*.sh beside this, which drive the deployed korvel.exe.
#   run.sh BUILD_DIR QT_PREFIX
# BUILD_DIR is the Windows build with its tests built and Korvel/ deployed.
set -euo pipefail

if [ $# -ne 2 ]; then
  sed -n '2,7p' "$0" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "$1" && pwd)
qt=$(cd "$2" && pwd)
source "$here/wine_prefix.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xclip genisoimage chdman "$wine" "$wineserver"; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/dev test installs it)"
done
[ -f "$build_dir/Korvel/korvel.exe" ] || fail "no deployed $build_dir/Korvel/korvel.exe"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvel-windows.XXXXXX")
xvfb_pid=
cleanup() {
  local status=$?
  stop_wine
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Wine's windows need a display even for programs on the offscreen platform:
# without one, a Qt program's end has been seen to hang. No auto-repeat: on a
# busy machine a key held between xdotool's press and release would repeat,
# and a repeated Ctrl+V pastes twice.
: >"$scratch/display"
Xvfb -displayfd 3 -r -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((waited = 0; waited < 600; waited++)); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$scratch/xvfb.log")"
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "no X server within 60 s"
export DISPLAY=":$(head -n 1 "$scratch/display")"
unset XAUTHORITY WAYLAND_DISPLAY

started=$(date +%s)
make_wine_prefix "$scratch/prefix" "$scratch/wineboot.log"
echo "Wine prefix made in $(($(date +%s) - started)) s"
# Debian's Wine looks for its own fonts where it cannot read them; without
# them Qt falls back to a serif host font.
if compgen -G '/usr/share/wine/fonts/*.ttf' >/dev/null; then
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi

# The test programs find Qt and the mingw runtime through Wine's PATH, and
# Qt's plugins through QT_PLUGIN_PATH, without copies beside each program.
export WINEPATH="$(windows_path "$qt/bin");$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(windows_path /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH=$qt/plugins
# The test programs write their disc images with the host's genisoimage and chdman.
export KORVEL_WINE_HOST_TOOL
KORVEL_WINE_HOST_TOOL=$(windows_path "$here/host_tool.sh")

# Every test program of the build; a test whose case Windows cannot hold
# (names with control characters, POSIX links) says so in its QSKIP.
status=0
(cd "$build_dir" && ctest --output-on-failure --timeout 900) || status=1

unset QT_PLUGIN_PATH WINEPATH KORVEL_WINE_HOST_TOOL
export KORVEL_FAILURE_PICTURES=$build_dir/failure-pictures
rm -rf "$KORVEL_FAILURE_PICTURES"
passed=0
failed=()
for script in "$here"/e2e_*.sh; do
  name=$(basename "$script" .sh)
  echo "--- $name"
  if bash "$script" "$build_dir/Korvel/korvel.exe"; then
    passed=$((passed + 1))
  else
    failed+=("$name")
  fi
done
echo "Windows end-to-end tests: $passed passed, ${#failed[@]} failed ${failed[*]}"
[ ${#failed[@]} -eq 0 ] || status=1
exit "$status"
