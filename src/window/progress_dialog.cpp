/*
 * Lays out the progress dialog and, on each show_progress, sets the bar, the file name and the
 * count from the job's figures. The dialog starts hidden, and show_progress shows it only once
 * progress_worth_showing judges the job long enough. It is never shown after an abort or while
 * stepped aside. reject() hides it and sends abort_requested at most once.
 */
#include "progress_dialog.h"

#include "transfer/copy_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {
namespace {

// The bar's steps: bytes do not fit its int range.
constexpr int bar_steps = 1000;

} // namespace

ProgressDialog::ProgressDialog(const QString& label, const QString& cancel_text, QWidget* creator,
                               const QString& name)
    : QDialog(creator)
    , file_(new QLabel(this))
    , count_(new QLabel(this))
    , bar_(new QProgressBar(this))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Korvel"));
    // Blocks input to the creator's window only; other windows stay usable.
    setWindowModality(Qt::WindowModal);
    bar_->setRange(0, bar_steps);
    bar_->setValue(0);
    file_->setTextFormat(Qt::PlainText);
    // Keeps room for about fifty average characters of a file name.
    file_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto* cancel = new QPushButton(cancel_text, this);
    connect(cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(file_);
    layout->addWidget(count_);
    layout->addWidget(bar_);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // The elapsed time given to progress_worth_showing counts from here.
    clock_.start();
}

void ProgressDialog::show_progress(const CopyJobProgress& progress, const QString& current_name)
{
    // Bytes tell a long file's progress; a job of empty files has only files.
    const bool by_bytes = progress.bytes_total > 0;
    // Clamped, so the bar never passes its end even when more bytes are done than were counted.
    const qint64 done = by_bytes ? std::min(progress.bytes_done, progress.bytes_total) : progress.files_done;
    const qint64 total = by_bytes ? progress.bytes_total : progress.files_total;
    // Worked in qint64: 3 of 4 files gives 750, and a total of 0 gives an empty bar.
    bar_->setValue(total > 0 ? static_cast<int>(done * bar_steps / total) : 0);
    file_->setText(current_name);
    count_->setText(tr("%1 of %2 files").arg(progress.files_done).arg(progress.files_total));
    // Once visible, the dialog skips this test; after an abort or while aside it is never shown.
    if (!isVisible() && !aborted_ && !aside_ && progress_worth_showing(clock_.elapsed(), done, total)) {
        adjustSize();
        show();
    }
}

void ProgressDialog::step_aside(bool aside)
{
    // A repeated call is ignored, so shown_before_aside_ is not overwritten by the hidden state.
    if (aside == aside_)
        return;
    aside_ = aside;
    if (aside) {
        shown_before_aside_ = isVisible();
        hide();
    } else if (shown_before_aside_ && !aborted_) {
        show();
    }
}

void ProgressDialog::reject()
{
    hide();
    // exchange makes a second Escape or close send nothing more.
    if (!std::exchange(aborted_, true))
        Q_EMIT abort_requested();
}

} // namespace korvel
