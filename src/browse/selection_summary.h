#pragma once
// The status line under a window's lists: how many files the file list
// shows, how many of them are selected, and their size together. Widget
// free; runs on the GUI thread with the DirectoryView it reads.

#include "directory_view.h"

#include <QList>
#include <QString>

namespace korvel {

// Up to this many selected files are summed; past it the line says how many
// without their size. Each file's size is read on the GUI thread the first
// time (a stat on a disc), and a Select All of a million would stand the
// window still for seconds.
inline constexpr qsizetype summed_files_limit = 10000;

// "12 files, 3 selected (1.5 kB)", or "12 files" with none selected. The
// selected files are the view's file rows (as DirectoryView counts a kind's
// rows); one whose size cannot be read counts as empty.
QString selection_summary(const DirectoryView& view, int shown, const QList<int>& selected_file_rows);

} // namespace korvel
