/*
 * Builds the texts the user reads when a paste fails or passes a file by. reason works in two
 * passes: the job's own reasons are named first, and the rest (system errors, or an unreadable
 * source with a code) fall through to the error code's cause, then to the system's message, then
 * to the bare number. message joins that reason to the file's printable name, and skip_reason only
 * rewords an existing file.
 */
#include "copy_failure.h"

#include "browse/printable_name.h"

namespace korvel {

QString CopyFailure::message(const CopyJobFailure& failure)
{
    return tr("Error occurred during copy") + QLatin1Char('\n')
         + tr("%1: %2").arg(printable_name(failure.name), reason(failure.error));
}

QString CopyFailure::reason(const platform::CopyError& error)
{
    using Reason = platform::CopyError::Reason;
    using Cause = platform::ErrorCause;
    switch (error.reason) {
    case Reason::exists:
        return tr("a file of that name exists already");
    case Reason::unsafe_name:
        return tr("this name is not allowed here");
    case Reason::interpreter_failed:
        return tr("the copy command failed");
    case Reason::cancelled:
        return tr("the copy was aborted");
    case Reason::source_missing:
        return tr("No such file or directory");
    case Reason::source_changed:
        return tr("changed while it was copied");
    case Reason::source_unreadable:
        // The reader's own words; a code is the system's, said below.
        if (error.code == 0 && !error.message.empty())
            return QString::fromStdString(error.message);
        if (error.code == 0)
            return tr("Input/output error");
        break;
    case Reason::none:
    case Reason::system_error:
        break;
    }
    switch (platform::error_cause(error.code)) {
    case Cause::no_space:
        return tr("No space left on device");
    case Cause::permission_denied:
        return tr("Permission denied");
    case Cause::not_found:
        return tr("No such file or directory");
    case Cause::read_only:
        return tr("Read-only file system");
    case Cause::too_large:
        return tr("File too large");
    case Cause::input_output:
        return tr("Input/output error");
    case Cause::other:
        break;
    }
    // A cause outside the usual ones shows the system's message, and only without one the bare
    // code, such as "system error 5".
    if (!error.message.empty())
        return QString::fromStdString(error.message);
    return tr("system error %1").arg(error.code);
}

QString CopyFailure::skip_reason(const platform::CopyError& error)
{
    if (error.reason == platform::CopyError::Reason::exists)
        return tr("a different file of that name exists");
    return reason(error);
}

QString CopyFailure::space_text(const QString& destination, qint64 free, qint64 needed)
{
    // Decimal megabytes, free rounded down and needed rounded up: 1'500'000 free and 1'000'001
    // needed read as 1 MB free and 2 MB needed.
    constexpr qint64 megabyte = 1'000'000;
    // Rounded so that the room never looks enough when it is not.
    return tr("%1 has %2 MB free; the copy needs %3 MB")
        .arg(destination)
        .arg(free / megabyte)
        .arg((needed + megabyte - 1) / megabyte);
}

} // namespace korvel
