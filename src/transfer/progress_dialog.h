#pragma once

#include "window/wait_cursor.h"

#include <QDialog>
#include <QElapsedTimer>
#include <optional>

class QProgressBar;

namespace korvel {

// The progress of a copy job, in steps 0, 1, 2 ... up to the total. Hidden
// until the job looks long; once shown it lets events through at every step,
// so that "Abort Copy" (or Escape) can be pressed. From step 0 until it is
// reset, the creator shows the wait cursor.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    ProgressDialog(const QString& label, const QString& cancel_text, int total_steps, QWidget* creator,
                   const QString& name);

    // A step not above the last one is ignored; after a reset only step 0
    // starts again. The step to the total resets.
    void set_progress(int step);
    bool was_cancelled() const;
    // Hides the dialog, gives the creator its own cursor back and clears the cancelled mark.
    void reset();

public Q_SLOTS:
    // Abort Copy, Escape and the title-bar close.
    void reject() override;

private:
    QWidget* creator_;
    QProgressBar* bar_;
    int total_steps_;
    int last_step_ = -1;
    bool cancelled_ = false;
    QElapsedTimer clock_;
    std::optional<WidgetWaitCursor> creator_cursor_;
};

} // namespace korvel
