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
};

} // namespace korvel
