#pragma once

// The question Paste asks before it copies: where the files go, and how many
// come from where; and the list read to ask it.

#include "copy_job.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <stop_token>

namespace korvel {

class PasteQuestion {
    Q_DECLARE_TR_FUNCTIONS(PasteQuestion)

public:
    // "Copy files to DESTINATION", then, when the list holds entries, a line
    // such as "3 files from /media/cd/SRC" or "5 files from 2 directories", so
    // that a list put on the clipboard by someone else shows where it reads
    // from; for a tree "120 files in 14 directories from /media/cd/DOCS". The
    // counts are of the items the paste's job will run.
    static QString text(const QString& destination, const CopyPlan& items);
};

// A transfer list read for a paste into destination, with the question to
// ask before it; on any thread. Stopped, it holds what was read by then.
struct PasteReading {
    CopyPlan items;
    QString question;
};
PasteReading read_paste(const QString& text, const QString& destination, const std::stop_token& stop = {});

} // namespace korvel
