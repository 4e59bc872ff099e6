#include "paste_answers.h"

#include "copy_failure.h"
#include "browse/printable_name.h"

namespace korvel {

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
    const PasteChoice choice = ask_(tr("%1 exists already.").arg(printable_name(item.name)),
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
