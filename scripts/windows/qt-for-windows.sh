#!/usr/bin/env bash
# Prints the prefix of Qt 6.4.2 for 64-bit Windows, making it
# first when the cache does not hold it yet:
#   from the prebuilt tarball in shared/windows/ beside the repository (or beside
#   the main repository when this is one of its worktrees), which takes seconds;
#   else from source with build-qt-mingw.sh beside this script, which takes an hour.
# The cache is ${XDG_CACHE_HOME:-$HOME/.cache}/korvel/qt-6.4.2-mingw, outside any
# work tree, so every clone and every run reuses it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${KORVEL_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/korvel/qt-6.4.2-mingw}
tarball_name=qt-6.4.2-x86_64-w64-mingw32.tar.xz

complete() {
  [ -x "$1/bin/qt-cmake" ] && [ -f "$1/bin/Qt6Widgets.dll" ]
}

prebuilt_tarball() {
  local dirs=("$here/../shared/windows") common
  if common=$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
    dirs+=("$(dirname "$common")/../shared/windows")
  fi
  local dir
  for dir in "${dirs[@]}"; do
    if [ -f "$dir/$tarball_name" ]; then
      echo "$dir/$tarball_name"
      return 0
    fi
  done
  return 1
}

if ! complete "$cache"; then
  # Made beside the cache and moved into place whole, so that a run broken off
  # half way leaves no prefix that looks complete.
  partial=$cache.partial
  rm -rf "$partial" "$cache"
  mkdir -p "$partial"
  if tarball=$(prebuilt_tarball); then
    echo "Unpacking $tarball into $cache" >&2
    tar -xJf "$tarball" -C "$partial"
  else
    echo "No prebuilt Qt for Windows beside the repository: building it from Debian's sources" \
         "into $cache (about an hour on two cores)" >&2
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env PREFIX="$partial/qt-mingw" WORK="$partial/work" QTSRC="$partial/qt-source" \
      bash "$here/scripts/windows/build-qt-mingw.sh"
    [ "$(id -u)" -eq 0 ] || sudo chown -R "$(id -u):$(id -g)" "$partial"
  fi
  complete "$partial/qt-mingw" || { echo "FAIL: $partial/qt-mingw is no complete Qt for Windows" >&2; exit 1; }
  mv "$partial/qt-mingw" "$cache"
  rm -rf "$partial"
fi
echo "$cache"
