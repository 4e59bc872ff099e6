#!/usr/bin/env bash
# cmake --install into a fresh prefix puts the program, its
# desktop entry, its AppStream file and its icons where the desktop looks for
# them, and the desktop files pass their validators.
#   install.sh BUILD_DIR
# The X session of the end-to-end tests shows the installed program's window
# and removes the prefix, which lies in its work_dir, however the test ends.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
build_dir=$1
require_tools desktop-file-validate appstreamcli
prefix=$work_dir/prefix
mkdir "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
id=org.quendal.Korvel
for file in bin/korvel share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
            share/icons/hicolor/128x128/apps/$id.png; do
    [[ -f $prefix/$file ]] || fail "$file was not installed"
done
[[ -x $prefix/bin/korvel ]] || fail "bin/korvel is not executable"
# Hints (such as two main categories, which the menu layout asks for) are not failures.
report=$(desktop-file-validate "$prefix/share/applications/$id.desktop") || fail "the desktop entry is not valid: $report"
if grep -v ': hint: ' <<<"$report" | grep -q .; then
    fail "the desktop entry has warnings: $report"
fi
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "the AppStream file is not valid"
grep -q '<release version="[0-9]' "$prefix/share/metainfo/$id.metainfo.xml" || fail "the AppStream file names no version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/korvel" --version | grep -q '^Korvel [0-9]' ||
    fail "the installed korvel --version did not answer without a display"
# The installed program shows its window on an X server.
start_x
use_korvel "$prefix/bin/korvel"
start_korvel "$work_dir"
wait_for_window "$korvel_pid"
quit_korvel "$korvel_pid" "$window"
echo PASS
