#!/usr/bin/env bash
# Prints the prefix of liblzma (xz-utils) and libFLAC for 64-bit Windows, the
# codecs of CHD images' hunks besides zlib (Debian's libz-mingw-w64-dev),
# building them first when the cache does not hold them yet: static libraries,
# so that korvel.exe needs no more DLLs, cross-compiled from Debian 12's own
# source packages with the posix-thread mingw-w64 compiler that Qt and Korvel
# use (cmake/mingw-w64-x86_64-posix.cmake). Only the libraries are built: no
# programs, tests, documents, C++ bindings or Ogg container; libFLAC without
# the stack protector and _FORTIFY_SOURCE, which on mingw-w64 would link
# libssp, as the rest of the Windows build is.
# The cache is ${XDG_CACHE_HOME:-$HOME/.cache}/korvel/codecs-mingw-xz-5.4.1-flac-1.4.2,
# outside any work tree, so every clone and every run reuses it.
# Needs cmake, ninja-build, dpkg-dev and g++-mingw-w64-x86-64-posix, and root
# (or sudo) the first time only when apt has no deb-src entries yet.
#   KORVEL_JOBS  parallel compile jobs [all cores]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xz_version=5.4.1
flac_version=1.4.2
cache=${KORVEL_CODECS_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/korvel/codecs-mingw-xz-$xz_version-flac-$flac_version}
toolchain=$here/../../cmake/mingw-w64-x86_64-posix.cmake
jobs=${KORVEL_JOBS:-$(nproc)}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

complete() {
  [ -f "$1/lib/liblzma.a" ] && [ -f "$1/lib/cmake/liblzma/liblzma-config.cmake" ] &&
    [ -f "$1/lib/libFLAC.a" ] && [ -f "$1/include/FLAC/stream_decoder.h" ]
}

# as_root COMMAND...: runs it as root, through sudo when not root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# unpack PACKAGE UPSTREAM_VERSION: Debian's source of PACKAGE, with Debian's
# patches, unpacked into the current directory; prints its folder.
unpack() {
  apt-get source -q "$1" >"$1.log" 2>&1 || { cat "$1.log" >&2; fail "apt-get source $1 failed"; }
  local folder
  folder=$(ls -d "$1-$2"*/ 2>/dev/null | head -n 1)
  [ -n "$folder" ] || fail "apt-get source $1 gave no version $2 (this recipe follows Debian 12)"
  echo "$PWD/${folder%/}"
}

# build NAME SOURCE_DIR TARGET CMAKE-ARGS...: configures and builds TARGET.
build() {
  local name=$1 source=$2 target=$3
  shift 3
  cmake -G Ninja -S "$source" -B "$work/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$partial" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$work/$name-configure.log" 2>&1 || { tail -n 30 "$work/$name-configure.log" >&2; fail "configuring $name failed"; }
  nice cmake --build "$work/build-$name" --parallel "$jobs" --target "$target" >"$work/$name-build.log" 2>&1 ||
    { tail -n 30 "$work/$name-build.log" >&2; fail "building $name failed"; }
}

if ! complete "$cache"; then
  for tool in cmake ninja dpkg-source x86_64-w64-mingw32-gcc-posix; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/dev windows installs it)"
  done
  echo "Building liblzma and libFLAC for Windows from Debian's sources into $cache" >&2
  # Made beside the cache and moved into place whole, so that a run broken off
  # half way leaves no prefix that looks complete.
  partial=$cache.partial
  work=$cache.work
  rm -rf "$partial" "$work"
  mkdir -p "$partial" "$work"
  trap 'rm -rf "$work"' EXIT
  if ! apt-cache showsrc xz-utils flac 2>/dev/null | grep -q '^Package: flac'; then
    as_root bash -c "source '$here/deb-src.sh' && write_deb_src_entries && apt-get update -q" >&2
  fi
  cd "$work"
  xz_source=$(unpack xz-utils "$xz_version")
  flac_source=$(unpack flac "$flac_version")
  # Only the library and its headers and CMake package (the component of
  # both); the xz and xzdec programs are not built.
  build xz "$xz_source" liblzma
  cmake --install "$work/build-xz" --component liblzma_Development >>"$work/xz-build.log" 2>&1 ||
    { tail -n 30 "$work/xz-build.log" >&2; fail "installing liblzma failed"; }
  build flac "$flac_source" all -DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DINSTALL_CMAKE_CONFIG_MODULE=OFF \
    -DINSTALL_PKGCONFIG_MODULES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
  cmake --install "$work/build-flac" >>"$work/flac-build.log" 2>&1 ||
    { tail -n 30 "$work/flac-build.log" >&2; fail "installing libFLAC failed"; }
  basename "$xz_source" >"$partial/sources.txt"
  basename "$flac_source" >>"$partial/sources.txt"
  complete "$partial" || fail "$partial holds no complete liblzma and libFLAC"
  rm -rf "$cache"
  mv "$partial" "$cache"
fi
echo "$cache"
