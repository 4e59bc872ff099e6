#pragma once
// Telling a disc image from other files by its content, through the disc
// reader: a file of sectors in any layout it knows, or a container's
// descriptor or data file (.cue, .nrg, .ccd, .mds and theirs), or a CHD.

#include <QString>
#include <filesystem>

namespace korvel {

// Whether the file at path is a regular file the disc reader opens as the
// sectors of a disc; never a directory or a special file, whatever its name.
// Cheap: a few sectors read, or a descriptor's text, never the directories.
bool is_disc_image(const QString& path);

// The path as the system names it, for the disc reader.
std::filesystem::path native_path(const QString& path);

} // namespace korvel
