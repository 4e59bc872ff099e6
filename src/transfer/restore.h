#pragma once

// A whole tree restored from the command line, without a window: the walk
// that Copy Directory makes, the copies that Paste makes, a progress bar for
// a terminal and the report on the error stream.

#include "browse/directory_source.h"
#include "copy_job.h"
#include "platform/copier.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

namespace korvel {

struct RestoreRequest {
    QString source;      // the tree whose contents are restored
    QString destination; // where to; created when missing, filled when there
    bool dry_run = false;
    // A different file of a name in DEST: the new one restored beside it as
    // "name (2).ext" rather than left out.
    bool keep_both = false;
    // Whether DEST must have room for everything before anything is written.
    bool space_check = true;
};

struct RestoreStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool progress_bar = false; // drawn on err while the copies run
};

class Restore {
    Q_DECLARE_TR_FUNCTIONS(Restore)

public:
    // 0 when everything was restored (or, for a dry run, would be), 1 when
    // something was not, 2 when the paths cannot be used, 128 and the
    // signal's number when SIGINT or SIGTERM stopped it. A file found copied
    // before is not copied again, so the same command run again finishes an
    // interrupted restore; a different file of a name, and a source that
    // cannot be read, are named and gone past.
    // The tree is read from the file system, or from the disc image SOURCE
    // is or leads into, its tables in the given encoding.
    static int run(const RestoreRequest& request, platform::Copier& copier, const RestoreStreams& streams,
                   TableEncoding encoding = TableEncoding::Automatic);

    // The progress bar's line: bar, bytes, files, rate and the time left,
    // from the job's progress after elapsed_ms.
    static QString progress_line(const CopyJobProgress& progress, qint64 elapsed_ms);

};

} // namespace korvel
