#pragma once
// The dialog that shows a paste's progress and offers Abort Copy.

#include "transfer/copy_job.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace korvel {

// The progress of a paste: the file being copied under its long name, the
// files done of the total, and a bar over the bytes. Modal to the window that
// pastes and to no other, and hidden until the job looks long: once the time
// left, estimated from the share done so far, exceeds the minimum.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    ProgressDialog(const QString& label, const QString& cancel_text, QWidget* creator, const QString& name);

    // The job as it stands; the clock of the estimate starts with the dialog.
    void show_progress(const CopyJobProgress& progress, const QString& current_name);
    // Hidden while the job waits on a question, so that the question is the
    // one thing over the window and the progress does not look stuck; back
    // once it is answered, if it was shown.
    void step_aside(bool aside);

Q_SIGNALS:
    void abort_requested();

public Q_SLOTS:
    // Abort Copy, Escape and the title-bar close.
    void reject() override;

private:
    QLabel* file_;
    QLabel* count_;
    QProgressBar* bar_;
    QElapsedTimer clock_;
    bool aborted_ = false;
    bool aside_ = false;
    bool shown_before_aside_ = false;
};

} // namespace korvel
