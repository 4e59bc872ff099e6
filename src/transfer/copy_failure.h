#pragma once

// What the user is told when Paste cannot copy a file.

#include "platform/copier.h"

#include <QCoreApplication>
#include <QString>

namespace korvel {

class CopyFailure {
    Q_DECLARE_TR_FUNCTIONS(CopyFailure)

public:
    // The text of the error box. Every reason reads the same to the user.
    static QString message(const platform::CopyError& error);
};

} // namespace korvel
