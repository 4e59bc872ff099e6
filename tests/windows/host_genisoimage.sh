#!/usr/bin/env bash
# genisoimage of the host for the Windows test programs under Wine (run.sh
# names it in KORVEL_WINE_GENISOIMAGE): Wine starts a Unix program without a
# process to wait on, so this writes its exit status into DONE_FILE when the
# image is complete, and the test program waits for that file. Windows paths
# among the arguments become the host's through the prefix's drive links.
#   host_genisoimage.sh DONE_FILE GENISOIMAGE-ARGUMENT...
done_file=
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
shift
arguments=()
for argument in "$@"; do
    arguments+=("$(to_host "$argument")")
done
status=0
genisoimage "${arguments[@]}" 2>"$done_file.log" || status=$?
echo "$status" >"$done_file.part" && mv "$done_file.part" "$done_file"
