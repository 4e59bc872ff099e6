#pragma once

// What the user is told when Paste cannot copy a file.

#include "copy_job.h"

#include <QCoreApplication>
#include <QString>

namespace korvel {

class CopyFailure {
    Q_DECLARE_TR_FUNCTIONS(CopyFailure)

public:
    // The text of the error box: "Error occurred during copy", then the long
    // name of the file the job stopped at and the reason.
    static QString message(const CopyJobFailure& failure);
    // The reason alone, in the user's language where it is one of the usual ones.
    static QString reason(const platform::CopyError& error);
    // Why a file was gone past: a different file of its name, or the reason
    // its source could not be read.
    static QString skip_reason(const platform::CopyError& error);
    // "DEST has N MB free; the copy needs M MB".
    static QString space_text(const QString& destination, qint64 free, qint64 needed);
};

} // namespace korvel
