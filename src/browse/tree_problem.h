#pragma once
// Why a path that a command names as the tree to read from is none, said as
// the reader sees it: nothing there, a file the disc reader cannot read as an
// image (in the reader's own words: what it found, what is missing), or no
// directory. For --restore and --mount, whose user must learn which it is.

#include "table_file.h"

#include <QString>

namespace korvel {

// The words after "PATH: " for a path (absolute and clean) that is no
// directory of the file system or of a disc image it leads into.
QString tree_problem(const QString& path, TableEncoding encoding = TableEncoding::Automatic);

// For a path that is a link leading nowhere or round in a loop, the words
// after "PATH: " that say so; empty for any other path. A destination that is
// such a link is neither there nor free to be made.
QString broken_link_problem(const QString& path);

} // namespace korvel
