#pragma once

// What the user is told at the end of a paste or a restore besides a failure:
// the entries that went under another name, and those that were not copied.

#include "copy_job.h"

#include <QCoreApplication>
#include <QString>

namespace korvel {

class TreeReport {
    Q_DECLARE_TR_FUNCTIONS(TreeReport)

public:
    // Lines such as "2 entries were renamed:", "AC/DC.txt -> AC_DC.txt", then
    // "3 entries were not copied: …" with each entry and why; empty when
    // there is nothing to tell; then the files gone past ("2 files were
    // skipped:", "Read Me.txt: a different file of that name exists"), never
    // more than skipped_listed of them named, and "412 already there". At
    // most max_listed entries are named per part, the rest counted; -1 names
    // every one.
    static constexpr int skipped_listed = 20;
    static QString text(const CopyJob& job, int max_listed = -1);

    // Why an entry of a tree is not copied, in words.
    static QString reason(EntryKind kind);
};

} // namespace korvel
