# The tree the restore tests share, sourced by them: make_restore_tree ORIG
# builds the original tree (spaces, non-ASCII, empty directories, ":" and "?"
# in names, a file and a directory differing only in case), every file and
# directory dated; make_restore_image ORIG IMAGE writes it with genisoimage -T;
# make_restore_disc ORIG DISC extracts that image as a system without
# long-name extensions shows it.
make_restore_tree() {
  local orig=$1
  mkdir -p "$orig/With Spaces/Ünïcödé dir" "$orig/empty" "$orig/nested/deeper/deepest/last empty" "$orig/data.TXT"
  printf 'hello\n' > "$orig/With Spaces/read me.txt"
  printf 'unicode\n' > "$orig/With Spaces/Ünïcödé dir/café crème.txt"
  printf 'colon\n' > "$orig/a:b.txt"
  printf 'question\n' > "$orig/what?.txt"
  printf 'file\n' > "$orig/Data.txt"
  printf 'inside\n' > "$orig/data.TXT/inner.txt"
  head -c 300000 /dev/urandom > "$orig/nested/deeper/deepest/random.bin"
  find "$orig" -type f -exec touch -d '2001-02-03 04:05:06' {} +
  find "$orig" -depth -type d -exec touch -d '1999-12-31 23:59:00' {} +
}

make_restore_image() {
  genisoimage -quiet -T -o "$2" "$1"
}

make_restore_disc() {
  local orig=$1 disc=$2 image
  image=$(mktemp)
  make_restore_image "$orig" "$image"
  mkdir -p "$disc"
  bsdtar --options '!rockridge,!joliet' -xf "$image" -C "$disc"
  rm -f "$image"
}

# Every file and directory below a tree with its modification time, as "PATH TIME".
tree_times() {
  (cd "$1" && find . -mindepth 1 -printf '%p %TY-%Tm-%Td %TH:%TM:%.2TS\n' | LC_ALL=C sort)
}
