# Sourced by the end-to-end tests: builds a directory the way a disc looks
# when read without long-name extensions, and knows what Korvel lists there and
# what it copies from golden files beside this script (discs/), one pair per
# disc and way of showing its short names:
#   NAME.layout  the directory's entries, "KIND<TAB>NAME" per line: F a file,
#                D a directory, T the table file
#   NAME.files   Korvel's file list in order, "SHOWN<TAB>ON-DISC NAME" per line
export LC_ALL=C

readonly discs_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/discs" && pwd)

# build_disc DIR DISC TABLE: DISC's entries in DIR (each file holding its own
# name), and TABLE beside them under the table file's name.
build_disc()
{
    local dir=$1 layout=$discs_dir/$2.layout table=$3 kind name
    [[ -f $layout ]] || fail "no layout $layout"
    mkdir -p "$dir"
    while IFS=$'\t' read -r kind name; do
        case $kind in
        D) mkdir "$dir/$name" ;;
        F) printf 'contents of %s\n' "$name" >"$dir/$name" ;;
        T) cp "$table" "$dir/$name" ;;
        *) fail "$layout: unknown kind '$kind'" ;;
        esac
    done <"$layout"
}

# expect_files DISC: Korvel's file list for DISC into shown_files, and the
# on-disc name behind each entry into disc_names.
expect_files()
{
    local files=$discs_dir/$1.files shown disc
    [[ -f $files ]] || fail "no expected listing $files"
    shown_files=() disc_names=()
    while IFS=$'\t' read -r shown disc; do
        shown_files+=("$shown")
        disc_names+=("$disc")
    done <"$files"
}

# transfer_list DIR INDEX...: the text Copy puts on the clipboard when the
# entries INDEX of DIR's file list are selected, after expect_files.
transfer_list()
{
    local dir=$1 index
    shift
    printf 'Korvel\n'
    for index in "$@"; do
        printf '%s/%s\t%s\n' "$dir" "${disc_names[index]}" "${shown_files[index]}"
    done
}
