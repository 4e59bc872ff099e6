# Sourced by the end-to-end tests: builds a directory the way a disc looks
# when read without long-name extensions, and works out on its own, from the
# rules of translation tables, what Korvel lists there and what it copies.
# Bytes throughout: names are compared and sorted as bytes, and only A to Z
# change case. Korvel itself runs in a UTF-8 locale (start_korvel).
export LC_ALL=C

readonly gap=$' \t'

# read_table FILE: the entry lines of a table into kinds, shorts and longs.
# An entry line is kind "F" or "D", a space, the short name up to the next
# space or tab, a run of spaces and tabs, and the long name to the line's end;
# a line without a long name gives nothing.
read_table()
{
    kinds=() shorts=() longs=()
    local line rest short
    while IFS= read -r line || [[ -n $line ]]; do
        line=${line%$'\r'}
        [[ $line == [FD]*' '* ]] || continue
        rest=${line#* }
        short=${rest%%[$gap]*}
        rest=${rest:${#short}}
        rest=${rest##+([$gap])}
        [[ -n $rest ]] || continue
        kinds+=("${line:0:1}")
        shorts+=("$short")
        longs+=("$rest")
    done <"$1"
}

without_version()
{
    reply=${1%%;*}
}

# A name's only dot, when it is the last character, goes.
without_lone_dot()
{
    reply=$1
    [[ $reply == *. && ${reply%.} != *.* ]] && reply=${reply%.}
    return 0
}

lower()
{
    reply=${1,,}
}

# The form in which two names count as the same name.
name_key()
{
    without_version "$1"
    without_lone_dot "$reply"
    lower "$reply"
}

# shown_as NAME STYLE: how a system shows a recorded short name. Styles:
# recorded (README.;1), mount (a Linux mount without Rock Ridge: readme).
shown_as()
{
    case $2 in
    recorded) reply=$1 ;;
    mount) name_key "$1" ;;
    *) fail "unknown style $2" ;;
    esac
}

# build_disc DIR TABLE STYLE: an entry under each short name of the table as
# STYLE shows it (kind D: a directory; F: a file holding its own short name),
# and the table beside them: TRANS.TBL, or trans.tbl as a mount shows it.
build_disc()
{
    local dir=$1 table=$2 style=$3 i
    mkdir -p "$dir"
    read_table "$table"
    for i in "${!shorts[@]}"; do
        shown_as "${shorts[i]}" "$style"
        if [[ ${kinds[i]} == D ]]; then
            mkdir "$dir/$reply"
        else
            printf 'contents of %s\n' "${shorts[i]}" >"$dir/$reply"
        fi
    done
    if [[ $style == mount ]]; then
        cp "$table" "$dir/trans.tbl"
    else
        cp "$table" "$dir/TRANS.TBL"
    fi
}

# find_entry KEYS_ARRAY KIND NAME: the first table entry of that kind whose
# key is NAME's key, else the first of the other kind; -1 when none. Discs hold
# a file and a directory whose names differ only in a version or a final dot
# (RELEASE.;1 and RELEASE): the file keeps its own long name.
find_entry()
{
    local -n entry_keys=$1
    local kind=$2 i other=-1
    name_key "$3"
    for i in "${!entry_keys[@]}"; do
        [[ ${entry_keys[i]} == "$reply" ]] || continue
        if [[ ${kinds[i]} == "$kind" ]]; then
            found=$i
            return
        fi
        ((other >= 0)) || other=$i
    done
    found=$other
}

# list_files DIR: what Korvel's file list shows for DIR, into shown_files.
# Files only, no symbolic links, no hidden names, in byte order of their names
# on disc; each name the table knows as its long name, the table file left out.
list_files()
{
    local dir=$1 path name i table=
    shown_files=() short_keys=() long_keys=() kinds=() shorts=() longs=()
    if [[ -e $dir/TRANS.TBL ]]; then
        table=$dir/TRANS.TBL
    elif [[ -e $dir/trans.tbl ]]; then
        table=$dir/trans.tbl
    fi
    have_table=0
    if [[ -n $table ]]; then
        have_table=1
        read_table "$table"
        for i in "${!shorts[@]}"; do
            name_key "${shorts[i]}"
            short_keys+=("$reply")
            name_key "${longs[i]}"
            long_keys+=("$reply")
        done
    fi
    for path in "$dir"/*; do
        [[ -f $path && ! -L $path ]] || continue
        name=${path##*/}
        if ((have_table)); then
            find_entry short_keys F "$name"
            if [[ ${name,,} == trans.tbl ]]; then
                # Whether it then stays depends on the table's order: not modelled.
                ((found < 0)) || fail "$table names the table file itself"
                ((${#shorts[@]} == 0)) || continue
            elif ((found >= 0)); then
                name=${longs[found]}
            fi
        fi
        shown_files+=("$name")
    done
}

# disk_name DIR NAME: the on-disc name of the file shown as NAME in DIR, after
# list_files DIR, into reply. Without a table, NAME itself. Otherwise the short
# name of the first long name that matches NAME (or NAME when none does), in
# the first of six forms that exists: as it is; without version; that
# lower-cased; that without a lone final dot; without version and lone dot;
# lower-cased with its version. Empty when none exists.
disk_name()
{
    local dir=$1 base=$2 variant
    if ((!have_table)); then
        reply=$base
        return
    fi
    find_entry long_keys F "$base"
    ((found < 0)) || base=${shorts[found]}
    local variants=("$base")
    without_version "$base"
    variants+=("$reply")
    lower "$reply"
    variants+=("$reply")
    without_lone_dot "$reply"
    variants+=("$reply")
    without_version "$base"
    without_lone_dot "$reply"
    variants+=("$reply")
    lower "$base"
    variants+=("$reply")
    for variant in "${variants[@]}"; do
        if [[ -e $dir/$variant ]]; then
            reply=$variant
            return
        fi
    done
    reply=
}

# transfer_list DIR INDEX...: the text Copy puts on the clipboard when the
# entries INDEX of DIR's file list are selected, after list_files DIR.
transfer_list()
{
    local dir=$1 index
    shift
    printf 'Korvel\n'
    for index in "$@"; do
        disk_name "$dir" "${shown_files[index]}"
        [[ -z $reply ]] || printf '%s/%s\t%s\n' "$dir" "$reply" "${shown_files[index]}"
    done
}

# write_sample_table FILE: a table as disc-mastering tools write it (short name
# padded with spaces, a TAB, the long name), with long names that hold spaces,
# several dots, letters outside ASCII or no dot, in UTF-8; and one line whose
# long name follows a single space.
write_sample_table()
{
    local pad='                    '
    {
        printf 'F %s%s\t%s\n' 'ARCHIVE.TGZ;1' "$pad" 'archive.tar.gz'
        printf 'F %s%s\t%s\n' 'ARGER_UB.MD;1' "$pad" 'Ärger über Straßen.md'
        printf 'F %s%s\t%s\n' 'CAFE_CRE.TXT;1' "$pad" 'Café Crème.txt'
        printf 'D %s%s\t%s\n' 'DATA_FIL' "$pad" 'Data Files'
        printf 'F %s%s\t%s\n' 'MAKEFILE.;1' "$pad" 'Makefile'
        printf 'F %s\n' 'NOTES.TXT;1 Notes.txt'
        printf 'F %s%s\t%s\n' 'READ_ME_.TXT;1' "$pad" 'Read Me First.txt'
        printf 'F %s%s\t%s\n' 'VERSION_.TXT;1' "$pad" 'version 1.2.3 notes.txt'
    } >"$1"
}
