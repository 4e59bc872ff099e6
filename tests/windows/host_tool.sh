#!/usr/bin/env bash
# A tool of the host (genisoimage, chdman) for the Windows test programs under
# Wine (run.sh names this script in KORVEL_WINE_HOST_TOOL): Wine starts a Unix
# program without a process to wait on, so this writes the tool's output into
# DONE_FILE.out and its error output into DONE_FILE.log, and its exit status
# into DONE_FILE once the tool has ended; the test program waits for that file.
# Windows paths among the arguments become the host's through the prefix's
# drive links. Only the tools named here run.
#   host_tool.sh DONE_FILE TOOL ARGUMENT...
to_host()
{
    local path=${1//\\//}
    if [[ $path == [A-Za-z]:/* ]]; then
        local drive=${path:0:1}
        path="$WINEPREFIX/dosdevices/${drive,,}:${path:2}"
    fi
    echo "$path"
}
done_file=$(to_host "$1")
tool=$2
shift 2
arguments=()
for argument in "$@"; do
    arguments+=("$(to_host "$argument")")
done
status=0
case "$tool" in
    genisoimage | chdman) "$tool" "${arguments[@]}" >"$done_file.out" 2>"$done_file.log" || status=$? ;;
    *) echo "$tool is not a tool the tests run" >"$done_file.log"; status=127 ;;
esac
echo "$status" >"$done_file.part" && mv "$done_file.part" "$done_file"
