#pragma once
// File > New Folder's one step that writes: a directory made under the name
// the user gave, or why it was not. Runs on the GUI thread: one mkdir.

#include <QString>

namespace korvel {

struct NewFolderResult {
    // The path made; empty when nothing was.
    QString path;
    // Why not, for the user; empty when the folder was made.
    QString error;
};

// Makes the directory name in dir. A name that is empty, "." or "..", or
// holds a separator (or, on Windows, a character its names cannot hold) is
// refused, as is one already taken; nothing is ever written outside dir.
NewFolderResult make_new_folder(const QString& dir, const QString& name);

} // namespace korvel
