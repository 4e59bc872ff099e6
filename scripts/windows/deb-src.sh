# Sourced by the recipes that build from Debian's own source packages.
# write_deb_src_entries: as root, deb-src entries mirroring this machine's own
# Debian deb entries, for `apt-get source` once apt-get update has run.
write_deb_src_entries() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    if grep -q '^Types: deb$' "$f" && grep -q debian-archive-keyring "$f"; then sed 's/^Types: deb$/Types: deb-src/' "$f"; echo; fi
  done > /etc/apt/sources.list.d/korvel-deb-src.sources
}
