#!/usr/bin/env bash
# Runs one cross-built QtTest program under Wine, in the prefix and on the X
# server that run.sh made for the whole run; CMake names this script as the
# emulator of every test program of the Windows build.
#   wine_test.sh PROGRAM.exe [ARGUMENT...]
# The log goes to a file rather than through a pipe, which Wine has been seen
# to leave empty, and passes only with QtTest's closing line, as on Linux.
set -euo pipefail

program=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh"
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] ||
  { echo "FAIL: no Wine prefix; run the Windows tests through tests/windows/run.sh" >&2; exit 1; }

# Wine hands no QT_ variable on to a program; WINEQT_NAME arrives as QT_NAME.
for name in $(compgen -e); do
  [[ $name == QT_* ]] && export "WINE$name=${!name}"
done

log=$(mktemp "${TMPDIR:-/tmp}/korvel-wine-test.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
timeout 900 "$wine" "$program" "$@" -o "$(windows_path "$log"),txt" || status=$?
tr -d '\r' <"$log"
if ! grep -Eq $'^Totals: [0-9]+ passed, 0 failed, [0-9]+ skipped, [0-9]+ blacklisted, [0-9.]+ms\r?$' "$log"; then
  echo "FAIL: $(basename "$program") gave no closing line with 0 failed (status $status)" >&2
  exit 1
fi
exit "$status"
