#!/usr/bin/env bash
# Makes the Windows installer BUILD_DIR/Korvel-VERSION-windows-x64-setup.exe
# with NSIS (korvel.nsi beside this) from the folder that package.sh deployed
# into BUILD_DIR/Korvel/.
#   installer.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  sed -n '2,5p' "$0" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=$(cd "$1" && pwd)
folder=$build_dir/Korvel

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v makensis >/dev/null 2>&1 || fail "makensis is missing (Debian package nsis)"
[ -f "$folder/korvel.exe" ] || fail "no deployed $folder/korvel.exe (package.sh makes it)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "$build_dir has no version of the form 1.2.3: '$version'"
version4=$version
while [[ $version4 =~ ^[0-9]+(\.[0-9]+){0,2}$ ]]; do
  version4+=.0
done

work=$build_dir/installer
rm -rf "$work"
mkdir -p "$work"
# The licence page shows the text as Windows edits it, with CR LF line ends.
sed 's/\r$//; s/$/\r/' "$here/../../LICENSE" >"$work/LICENSE.txt"

# One list of the deployed files makes both what is installed and what the
# uninstaller removes, folders after their files.
files=()
while IFS= read -r -d '' file; do
  [[ $file == *[\$\"\`]* ]] && fail "'$file' holds a character the installer script would read as its own"
  files+=("$file")
done < <(cd "$folder" && find . -type f -printf '%P\0' | sort -z)
{
  echo '!macro INSTALL_FILES'
  for file in "${files[@]}"; do
    dir=$(dirname "$file")
    if [ "$dir" = . ]; then
      echo '  SetOutPath "$INSTDIR"'
    else
      echo "  SetOutPath \"\$INSTDIR\\${dir//\//\\}\""
    fi
    echo "  File \"$folder/$file\""
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro UNINSTALL_FILES'
  for file in "${files[@]}"; do
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  (cd "$folder" && find . -mindepth 1 -type d -printf '%P\n' | sort -r) | while IFS= read -r dir; do
    echo "  RMDir \"\$INSTDIR\\${dir//\//\\}\""
  done
  echo '!macroend'
} >"$work/files.nsh"

setup=$build_dir/Korvel-$version-windows-x64-setup.exe
rm -f "$setup"
makensis -V2 -WX -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DVERSION4="$version4" -DLICENSE_FILE="$work/LICENSE.txt" \
  -DFILES_NSH="$work/files.nsh" -DOUTPUT_FILE="$setup" "$here/korvel.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; fail "makensis could not make the installer"; }
echo "$setup ($(du -k "$setup" | cut -f1) KiB)"
