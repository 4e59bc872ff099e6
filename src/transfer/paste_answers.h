#pragma once

// The questions a paste asks as it goes, in words: a different file of a
// name in the destination, a source that cannot be read, too little room
// before the start. An answer ticked for the rest of the paste, and Skip All,
// answer the questions of the same kind after it without asking.
//
// Threads: asked on the copy job's worker thread; ask is called there and
// waits for the user's answer.

#include "copy_job.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvel {

// What the user chose: the button's number in the order given, and whether
// the box to tick under the question was ticked.
struct PasteChoice {
    int button = 0;
    bool for_the_rest = false;
};

class PasteAnswers final : public CopyQuestions {
    Q_DECLARE_TR_FUNCTIONS(PasteAnswers)

public:
    // Shows text with the buttons, and the box to tick when tick is not
    // empty; a box closed without a choice is its last button, Stop.
    using Ask = std::function<PasteChoice(const QString& text, const QStringList& buttons, const QString& tick)>;

    // destination: the directory pasted into, as the space question names it.
    PasteAnswers(Ask ask, QString destination);

    // "NAME exists already." with Skip, Keep Both, Replace and Stop, and "Do
    // the same for the rest of this paste".
    Conflict conflict(const CopyItem& item) override;
    // "NAME cannot be read: REASON" with Skip, Skip All and Stop.
    Unreadable unreadable(const CopyItem& item, const platform::CopyError& error) override;
    // "DEST has N MB free; the copy needs M MB" with Continue and Stop.
    bool short_of_space(qint64 free, qint64 needed) override;

private:
    Ask ask_;
    QString destination_;
    std::optional<Conflict> every_conflict_;
    bool skip_every_unreadable_ = false;
};

} // namespace korvel
