# Sourced by the scripts that run Windows programs under Wine: the Wine
# programs, and make_wine_prefix, which makes a fresh prefix and sets the
# environment every Windows test runs in.
readonly wine=/usr/lib/wine/wine64
readonly wineserver=/usr/lib/wine/wineserver
# A fresh prefix's first start can take a minute on a loaded machine.
readonly wine_timeout=300

# make_wine_prefix DIR LOG: a fresh Wine prefix in DIR, its first start's
# output in LOG; fails the script (through its fail) when Wine does not start.
make_wine_prefix()
{
    local prefix=$1 log=$2
    [ -x "$wine" ] && [ -x "$wineserver" ] || fail "$wine is missing (Debian package wine64)"
    export WINEPREFIX=$prefix
    export WINEDEBUG=-all
    # No Mono or Gecko, which a fresh prefix would offer to install; no menu
    # builder, which would turn Start menu entries into desktop files in $HOME.
    export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
    # Wine turns Windows file names into the locale's encoding; only UTF-8 holds them all.
    export LC_ALL=C.UTF-8
    timeout "$wine_timeout" "$wine" wineboot --init >"$log" 2>&1 ||
        { cat "$log" >&2; fail "creating the Wine prefix failed or took over $wine_timeout s"; }
    timeout "$wine_timeout" "$wineserver" -w || fail "the Wine prefix did not settle"
}

# windows_path PATH: the Windows spelling of a Linux path, through Z:, which
# leads to / in every Wine prefix.
windows_path()
{
    local path=$1
    echo "Z:${path//\//\\}"
}

# stop_wine: every process of the prefix ended, and the server with them.
stop_wine()
{
    timeout 60 "$wineserver" -k >/dev/null 2>&1 || true
    timeout 60 "$wineserver" -w >/dev/null 2>&1 || true
}
