#include "paste_answers.h"

#include "browse/directory_source.h"
#include "browse/file_details.h"
#include "browse/utf8_name.h"
#include "copy_failure.h"
#include "browse/printable_name.h"
#include "platform/directories.h"

namespace korvel {
namespace {

// The two files of a name side by side, as the user weighs which to keep:
// the one in the destination (a regular file only, as the job reads it) and
// the one pasted, from the file system or from inside its disc image. A file
// that cannot be looked at goes without its line.
QString both_files(const CopyItem& item)
{
    QStringList lines;
    if (const std::optional<platform::FileStamp> there
        = platform::file_stamp(name_to_bytes(item.destination).toStdString(), false)) {
        lines.append(details_message(QCoreApplication::translate("PasteAnswers", "In the destination"), there->size,
                                     QDateTime::fromSecsSinceEpoch(there->modified)));
    }
    QString dir = item.source.left(item.source.lastIndexOf(u'/'));
    if (dir.isEmpty() || dir.endsWith(u':'))
        dir.append(u'/');
    // The job reads the same image through the same shared index: no new reading.
    if (const SourceChoice reading = source_for(dir, nullptr); reading.source) {
        if (const std::optional<FileInfo> pasted = reading.source->file_info(item.source))
            lines.append(details_message(QCoreApplication::translate("PasteAnswers", "Pasted"), pasted->size,
                                         pasted->modified));
    }
    return lines.join(u'\n');
}

} // namespace

PasteAnswers::PasteAnswers(Ask ask, QString destination)
    : ask_(std::move(ask))
    , destination_(std::move(destination))
{
}

CopyQuestions::Conflict PasteAnswers::conflict(const CopyItem& item)
{
    if (every_conflict_)
        return *every_conflict_;
    static constexpr Conflict answers[] = {Conflict::skip, Conflict::keep_both, Conflict::replace, Conflict::stop};
    const QString details = both_files(item);
    QString text = tr("%1 exists already.").arg(printable_name(item.name));
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    const PasteChoice choice = ask_(text,
                                    {tr("Skip"), tr("Keep Both"), tr("Replace"), tr("Stop")},
                                    tr("Do the same for the rest of this paste"));
    const Conflict answer = answers[std::clamp(choice.button, 0, int(std::size(answers)) - 1)];
    if (choice.for_the_rest)
        every_conflict_ = answer;
    return answer;
}

CopyQuestions::Unreadable PasteAnswers::unreadable(const CopyItem& item, const platform::CopyError& error)
{
    if (skip_every_unreadable_)
        return Unreadable::skip;
    const PasteChoice choice = ask_(tr("%1 cannot be read: %2").arg(printable_name(item.name), CopyFailure::reason(error)),
                                    {tr("Skip"), tr("Skip All"), tr("Stop")}, QString());
    if (choice.button == 1)
        skip_every_unreadable_ = true;
    return choice.button == 0 || choice.button == 1 ? Unreadable::skip : Unreadable::stop;
}

bool PasteAnswers::short_of_space(qint64 free, qint64 needed)
{
    return ask_(CopyFailure::space_text(destination_, free, needed), {tr("Continue"), tr("Stop")}, QString()).button
        == 0;
}

} // namespace korvel
