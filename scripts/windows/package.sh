#!/usr/bin/env bash
# Deploys the cross-built korvel.exe with exactly the DLLs it needs into
# BUILD_DIR/Korvel/, strips the copies, fails when any file there imports a DLL
# that is neither deployed nor part of Windows, puts Qt's own translations for
# the languages Korvel has into Korvel/translations/, and zips the folder as
# BUILD_DIR/Korvel-VERSION-windows-x64.zip.
#   package.sh BUILD_DIR QT_PREFIX
set -euo pipefail

if [ $# -ne 2 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
build_dir=$1
qt=$2
mingw=x86_64-w64-mingw32
runtime_dirs=(/usr/lib/gcc/$mingw/12-posix /usr/$mingw/lib)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "$build_dir holds no configured build"
program=$build_dir/src/korvel.exe
[ -f "$program" ] || fail "$program has not been built"

runtime_dll() {
  local dir
  for dir in "${runtime_dirs[@]}"; do
    [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  fail "$1 is in none of ${runtime_dirs[*]} (Debian package g++-mingw-w64-x86-64-posix)"
}

folder=$build_dir/Korvel
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles"
cp "$program" "$folder/"
cp "$qt"/bin/{Qt6Core,Qt6Gui,Qt6Widgets}.dll "$folder/"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(runtime_dll "$dll")" "$folder/"
done
find "$folder" -name '*.exe' -o -name '*.dll' | xargs "$mingw-strip" --strip-unneeded

# Qt's own texts (key names, the choosers' buttons), which the Qt for Windows
# here does not ship: the host's .qm files serve on any platform.
host_translations=/usr/share/qt6/translations
mkdir -p "$folder/translations"
repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for ts in "$repository"/translations/korvel_*.ts; do
  language=$(basename "$ts" .ts)
  language=${language#korvel_}
  [ -f "$host_translations/qtbase_$language.qm" ] ||
    fail "$host_translations/qtbase_$language.qm is missing (Debian package qt6-translations-l10n)"
  cp "$host_translations/qtbase_$language.qm" "$folder/translations/"
done

# The DLLs of Windows itself that the program, Qt and the runtime import.
system_dlls=" advapi32.dll authz.dll comdlg32.dll d3d9.dll d3d11.dll dwmapi.dll dxgi.dll gdi32.dll imm32.dll"
system_dlls+=" kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll shell32.dll"
system_dlls+=" shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll "
deployed=" $(cd "$folder" && ls ./*.dll | xargs -n1 basename | tr '[:upper:]' '[:lower:]' | tr '\n' ' ') "
imported=" "
while IFS= read -r file; do
  for dll in $("$mingw-objdump" -p "$file" | awk '/DLL Name:/ {print tolower($3)}'); do
    imported+="$dll "
    case "$system_dlls$deployed" in
      *" $dll "*) ;;
      *) [[ $dll == api-ms-win-* ]] || fail "${file#"$folder"/} imports $dll, which is neither deployed nor part of Windows" ;;
    esac
  done
done < <(find "$folder" -name '*.exe' -o -name '*.dll')
# Exactly what is needed: every DLL beside the program is imported by something.
for dll in $deployed; do
  [[ $imported == *" $dll "* ]] || fail "$dll is deployed but nothing imports it"
done

zip_file=$build_dir/Korvel-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$build_dir" && zip -q -r -9 "$(basename "$zip_file")" Korvel)
echo "$folder"
echo "$zip_file ($(du -k "$zip_file" | cut -f1) KiB)"
