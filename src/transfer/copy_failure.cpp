#include "copy_failure.h"

namespace korvel {

QString CopyFailure::message(const platform::CopyError&)
{
    return tr("Error occurred during copy");
}

} // namespace korvel
