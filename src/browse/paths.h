#pragma once
// Paths as the program spells them: "/" between components on every system,
// drive roots on Windows; their clean and absolute forms, and the paths of a
// directory's entries and sub-directories.

#include <QString>

namespace korvel {

// How a path is spelled: Windows paths have drive letters and take "\" as a
// separator; POSIX paths have neither, and "\" is an ordinary character there.
enum class PathStyle { Windows, Posix };

// The style of the system the program runs on.
PathStyle host_path_style();

// The clean form: "/" separators, no empty or "." components, each ".." taking
// the component before it, no trailing "/" except at a root. A relative path
// stays relative and becomes "." when nothing is left. A clean path cleans to itself.
QString clean_path(const QString& path, PathStyle style = host_path_style());

// A relative path joined to the working directory, then cleaned.
QString absolute_path(const QString& path, const QString& working_dir, PathStyle style = host_path_style());

bool is_relative_path(const QString& path, PathStyle style = host_path_style());

// "/", "//" or, in Windows style, a drive letter followed by ":/".
bool is_root_path(const QString& path, PathStyle style = host_path_style());

// "/", "//" or a drive's root at the start of an absolute path; empty for a relative one.
QString path_root(const QString& path, PathStyle style = host_path_style());

// "\" turned into "/" where it is a separator (Windows style); unchanged elsewhere.
QString with_slashes(const QString& path, PathStyle style = host_path_style());

// What a path given to open shows: the path with "/" separators, and for a path
// that names a file, the directory holding it (the path cut after its last "/").
QString path_to_open(const QString& path, bool names_a_file, PathStyle style = host_path_style());

// The path of a sub-directory entry to move into: dir, "/" and the name, except
// that the POSIX root "/" gives "/NAME" rather than the network-style "//NAME".
QString sub_directory_path(const QString& dir, const QString& name);

// Joins a directory and an entry name as they stand, so an entry of "C:/" is "C://NAME".
QString entry_path(const QString& dir, const QString& name);

// The number-th name for a clash: " (2)" before a file's extension, after a
// directory's name.
QString numbered_name(const QString& name, int number, bool directory);

} // namespace korvel
