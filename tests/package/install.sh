#!/usr/bin/env bash
# The Debian package that scripts/dev package built: its dependencies resolve,
# dpkg installs it into a scratch root with exactly the program, the desktop
# entry, the AppStream file, the icons, the manual page and the licence in
# Debian's places, the installed program answers --version, and dpkg -r leaves
# nothing of it behind.
#   install.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
package_dir=$(realpath "$1")
source_dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Korvel VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $version ]] || fail "CMakeLists.txt states no version"
deb=$package_dir/korvel_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "$(basename "$deb") was not built: debian/changelog's version is not the project's $version"

apt-get install --simulate --no-install-recommends "$deb" >/dev/null ||
    fail "apt cannot resolve the package's dependencies"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)
# The scratch root holds none of the package's dependencies, the machine's
# serve; nor has it a shell to run maintainer scripts in, were there any.
dpkg_in_root() {
    "${as_root[@]}" dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@" \
        >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; return 1; }
}

dpkg_in_root --install "$deb" || fail "dpkg could not install $(basename "$deb")"
id=org.quendal.Korvel
expected=(usr/bin/korvel
          usr/share/applications/$id.desktop
          usr/share/doc/korvel/changelog.gz
          usr/share/doc/korvel/copyright
          usr/share/icons/hicolor/128x128/apps/$id.png
          usr/share/icons/hicolor/48x48/apps/$id.png
          usr/share/icons/hicolor/scalable/apps/$id.svg
          usr/share/man/man1/korvel.1.gz
          usr/share/metainfo/$id.metainfo.xml)
installed=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -printf '%P\n' | LC_ALL=C sort)
[[ $installed == "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]] ||
    fail "the package installs other files than expected:"$'\n'"$installed"
[[ -x $root/usr/bin/korvel ]] || fail "usr/bin/korvel is not executable"
grep -q '^License: GPL-3+$' "$root/usr/share/doc/korvel/copyright" || fail "the copyright file names no GPL-3+ licence"
zgrep -q "^korvel ($version)" "$root/usr/share/doc/korvel/changelog.gz" || fail "the changelog has no entry for $version"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/korvel" --version) ||
    fail "the installed korvel --version failed"
[[ $answer == "Korvel $version" ]] || fail "the installed korvel --version said '$answer', not 'Korvel $version'"

dpkg_in_root --remove korvel || fail "dpkg could not remove korvel"
left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -printf '%P\n')
[[ -z $left ]] || fail "dpkg -r left behind:"$'\n'"$left"
[[ -z $(find "$admin/info" -name 'korvel*') ]] || fail "dpkg -r left korvel's maintainer files"
status=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' korvel 2>/dev/null) || true
[[ -z $status || $status == not-installed ]] || fail "after dpkg -r, korvel is '$status', not gone"
echo PASS
