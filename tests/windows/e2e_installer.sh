#!/usr/bin/env bash
# The installer made beside the deployed folder, for the machine and for the
# user alone: a silent install puts korvel.exe where it runs (--version), a
# Start menu entry, the uninstall key of Add/Remove Programs and the "Open with
# Korvel" verb of each disc image type, leaving each type's default program as
# it was; the silent uninstall then leaves nothing of it, in files or registry.
#   e2e_installer.sh KORVEL_EXE
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
use_korvel_exe "${1:-}"

shopt -s nullglob
setups=("$(dirname "$korvel")"/../Korvel-*-windows-x64-setup.exe)
((${#setups[@]} == 1)) || fail "not one installer beside $(dirname "$korvel"): ${setups[*]}"
setup=${setups[0]}
version=$(basename "$setup")
version=${version#Korvel-}
version=${version%-windows-x64-setup.exe}
readonly image_types=(.iso .bin .cue .img .nrg .ccd .mds)
readonly uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel'
readonly verb='shell\OpenWithKorvel'

wine_run()
{
    timeout "$start_limit" "$wine" "$@" 2>>"$work_dir/wine.log"
}

# reg_value KEY NAME: the data of the value NAME of KEY (NAME empty: the
# default value); fails when the key or the value is not there.
reg_value()
{
    local key=$1 name=$2 answer
    if [[ -n $name ]]; then
        answer=$(wine_run reg query "$key" /v "$name") || return 1
    else
        answer=$(wine_run reg query "$key" /ve) || return 1
    fi
    answer=$(tr -d '\r' <<<"$answer" | sed -n 's/^    [^ ].*    REG_[A-Z_]*    //p' | head -n 1)
    [[ -n $answer ]] || return 1
    echo "$answer"
}

key_exists()
{
    wine_run reg query "$1" >/dev/null
}

# What each image type opens with, for the machine and for the user.
default_programs()
{
    local type root
    for type in "${image_types[@]}"; do
        for root in HKLM HKCU; do
            echo "$root $type: $(reg_value "$root\\Software\\Classes\\$type" '' || echo '(none)')"
        done
    done
}

# Every file of the prefix's C: but its temporary folders and every key of the
# two hives the installer writes to, one line each, for a comparison before and
# after.
snapshot()
{
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort)
    local hive
    for hive in HKLM HKCU; do
        wine_run reg export "$hive\\Software" "$(windows_path "$work_dir/export.reg")" /y >/dev/null ||
            fail "cannot export $hive\\Software"
        # Wine keeps state of its own under Software\Wine as programs run.
        iconv -f UTF-16LE -t UTF-8 "$work_dir/export.reg" | tr -d '\r' | grep '^\[' |
            grep -v '^\[HKEY_CURRENT_USER\\Software\\Wine\\' | sort
    done
}

# Two image types already open with another program, which must stay theirs.
wine_run reg add 'HKCU\Software\Classes\.iso' /ve /d OtherProgram.iso /f >/dev/null || fail "cannot set .iso's program"
wine_run reg add 'HKLM\Software\Classes\.img' /ve /d OtherProgram.img /f >/dev/null || fail "cannot set .img's program"
programs_before=$(default_programs)
[[ $programs_before == *"HKCU .iso: OtherProgram.iso"* && $programs_before == *"HKLM .img: OtherProgram.img"* ]] ||
    fail "the programs set for the test do not show: $programs_before"
snapshot >"$work_dir/before"

# MODE ROOT: the install mode's command-line switch and the registry root it writes to.
for mode_and_root in "AllUsers HKLM" "CurrentUser HKCU"; do
    read -r mode root <<<"$mode_and_root"
    echo "-- /$mode"
    wine_run "$setup" /S "/$mode" || fail "the silent install for $mode failed"

    location=$(reg_value "$root\\$uninstall_key" InstallLocation) || fail "no uninstall key under $root for $mode"
    [[ $(reg_value "$root\\$uninstall_key" DisplayName) == Korvel ]] || fail "the uninstall key names no Korvel"
    [[ $(reg_value "$root\\$uninstall_key" DisplayVersion) == "$version" ]] || fail "the uninstall key names no $version"
    [[ $(reg_value "$root\\$uninstall_key" UninstallString) == "\"$location\\uninstall.exe\" /$mode" ]] ||
        fail "the uninstall command is not the installed uninstall.exe for $mode"
    case $mode in
        AllUsers) [[ $location == 'C:\Program Files\Korvel' ]] || fail "installed for the machine into '$location'" ;;
        CurrentUser) [[ $location == 'C:\users\'*'\Programs\Korvel' ]] || fail "installed for the user into '$location'" ;;
    esac
    folder=$(wine_run winepath -u "$location" | tr -d '\r')
    [[ -f $folder/korvel.exe && -f $folder/platforms/qwindows.dll ]] || fail "no korvel.exe in $folder"

    answer=$(cd "$work_dir" && wine_run "$location\\korvel.exe" --version | tr -d '\r') ||
        fail "the installed korvel.exe did not run"
    [[ $answer == "Korvel $version" ]] || fail "the installed korvel.exe --version says '$answer'"

    entries=$(cd "$WINEPREFIX/drive_c" && find . -name Korvel.lnk)
    case $mode in
        AllUsers) expected='./ProgramData/Microsoft/Windows/Start Menu/Programs/Korvel.lnk' ;;
        CurrentUser) expected='./users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Korvel.lnk' ;;
    esac
    # shellcheck disable=SC2053 # the expected entry is a pattern
    [[ $entries == $expected && $entries != *$'\n'* ]] || fail "the Start menu entries for $mode are '$entries', not '$expected'"

    for type in "${image_types[@]}"; do
        key="$root\\Software\\Classes\\SystemFileAssociations\\$type\\$verb"
        [[ $(reg_value "$key" '') == 'Open with Korvel' ]] || fail "$type is not offered Open with Korvel"
        [[ $(reg_value "$key\\command" '') == "\"$location\\korvel.exe\" \"%1\"" ]] ||
            fail "the verb of $type does not start the installed korvel.exe with the file"
    done
    [[ $(default_programs) == "$programs_before" ]] ||
        fail "the default programs changed: $(diff <(echo "$programs_before") <(default_programs))"

    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    wine_run "$location\\uninstall.exe" "/$mode" /S || fail "the silent uninstall for $mode failed"
    uninstalled()
    {
        ! key_exists "$root\\$uninstall_key" && [[ ! -e $folder ]]
    }
    poll "$step_limit" uninstalled || fail "the uninstall for $mode left $(ls -A "$folder" 2>/dev/null)"
    snapshot >"$work_dir/after"
    diff "$work_dir/before" "$work_dir/after" >"$work_dir/left" || fail "the uninstall for $mode left: $(cat "$work_dir/left")"
done
echo "PASS"
