/*
 * Shows a modal bar for the steps that set_progress reports. The dialog appears only once
 * progress_worth_showing judges the job long, and it resets itself at the last step. reject hides
 * it and sets the mark that was_cancelled reports until reset. The creator's wait cursor lasts
 * from step 0 until reset or reject.
 */
#include "progress_dialog.h"

#include "copy_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

ProgressDialog::ProgressDialog(const QString& label, const QString& cancel_text, int total_steps,
                               QWidget* creator, const QString& name)
    : QDialog(creator)
    , creator_(creator)
    , bar_(new QProgressBar(this))
    , total_steps_(total_steps)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Korvel"));
    setModal(true);
    // A range of 0 to 0 turns QProgressBar into a busy indicator, so the maximum is at least 1.
    bar_->setRange(0, std::max(total_steps, 1));
    bar_->setValue(0);
    auto* cancel = new QPushButton(cancel_text, this);
    connect(cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(bar_);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

void ProgressDialog::set_progress(int step)
{
    const bool waiting_for_start = last_step_ < 0;
    // Before a start only step 0 is taken, and after it only a higher step, so repeated or stale
    // steps are dropped.
    if (waiting_for_start ? step != 0 : step <= last_step_)
        return;
    last_step_ = step;
    if (step == 0) {
        clock_.start();
        creator_cursor_.emplace(creator_);
    }
    // Reaching the total, as with step 10 of 10, hides the dialog and waits for a new step 0.
    if (step >= total_steps_) {
        reset();
        return;
    }
    bar_->setValue(step);
    // Once cancelled, the dialog is never shown again, though the bar still advances.
    if (!isVisible() && !cancelled_ && progress_worth_showing(clock_.elapsed(), step, total_steps_)) {
        adjustSize();
        show();
    }
    // Letting events through here is what lets the cancel button or Escape reach reject between
    // steps.
    if (isVisible())
        QCoreApplication::processEvents();
}

bool ProgressDialog::was_cancelled() const
{
    return cancelled_;
}

void ProgressDialog::reset()
{
    hide();
    creator_cursor_.reset();
    cancelled_ = false;
    last_step_ = -1;
}

// Unlike reset, this keeps last_step_, so later steps of the same job are still taken but never
// show the dialog.
void ProgressDialog::reject()
{
    hide();
    creator_cursor_.reset();
    cancelled_ = true;
}

} // namespace korvel
