#pragma once

#include <QString>

namespace korvel::bench {

// The short name of generated entry k as the table records it ("F0000042.TXT;1"),
// the name it has on disc as a Linux mount without Rock Ridge shows it
// ("f0000042.txt"), and its long name ("Chapter 42 notes.txt").
QString recorded_name(int k);
QString disc_name(int k);
QString long_name(int k);

// Fills an existing, empty directory with `count` empty files under their disc
// names and a TRANS.TBL of `count` lines in the layout disc-mastering tools write.
void build_disc_tree(const QString& dir, int count);

// Fills an existing, empty directory with `count` files of `size` bytes each.
void build_payload(const QString& dir, int count, qint64 size);

} // namespace korvel::bench
