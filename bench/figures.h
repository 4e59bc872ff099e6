#pragma once
// The benchmark's figures, one file each, in the order they are printed.

#include "context.h"

namespace korvel::bench {

// rescan of a window on each disc, against readdir + stat of the same directory.
void rescan_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs);
// The table translation alone: the index, a QHash beside it, and the plain nested loops.
void translation_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs);
// Select All, Invert Selection and Copy with every file selected.
void selection_figure(Report& report, GrowthRecord& growth, const Options& options, const DiscTrees& discs);
// The longest pause of the event loop during Select All, Copy and Paste up to
// its question, with the largest disc's files.
void pause_figure(Report& report, const QString& work, const DiscTrees& discs);
// The filter typed key by key over judged_listing entries: the worst key's time.
void filter_figure(Report& report, const Options& options, const DiscTrees& discs);
// Each operation's time at 10 N over its time at N, from growth_from up.
void growth_figure(Report& report, const GrowthRecord& growth);
// Paste through a window, against cp -p of the same files.
void paste_figure(Report& report, const QString& work);
// The wait from Abort Copy to the end of a copy in the middle of a large file.
void abort_figure(Report& report, const QString& work);
// korvel --restore of a large tree and of large files, against cp -a; its peak resident set.
void restore_figure(Report& report, const QString& work);
// Entering an image of 100,000 files (10,000 in --check), cold and again, and the index's memory per entry.
void image_browse_figure(Report& report, const QString& work, const Options& options);
// Indexing an image of 100,000 entries with the disc reader, and its memory per entry.
void disc_index_figure(Report& report, const QString& work);
// Copying out of images and listing them, against bsdtar, cp -a, dd and find, side by side.
void image_copy_figure(Report& report, const QString& work);
// korvel --mount: every file read through it against the image read whole, find -ls of it against an
// extracted copy, and mounting 100,000 entries against indexing them for a window.
void mount_figure(Report& report, const QString& work);
// korvel --restore of a CHD, against chdman extractcd of it.
void chd_restore_figure(Report& report, const QString& work);
// The resident set of a window showing the disc of judged_listing entries, against an empty one.
void memory_figure(Report& report, const QString& work, const QString& judged_disc);
// The child process's side of memory_figure.
int memory_probe(const QString& dir);

} // namespace korvel::bench
