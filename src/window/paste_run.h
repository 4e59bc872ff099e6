#pragma once

// A paste under way in one window: its copy job on a worker thread, the
// window's progress dialog kept up to date, the window's own input held off
// while it runs. Every other window stays usable.
//
// Threads: the run, its dialog and its timer live on the GUI thread; the job
// runs on the background work the run starts and owns. The GUI thread touches
// the job only through cancel() and progress() while it runs, and reads its
// results once the worker has finished (finished() is sent after that). A
// question the job asks is posted to the GUI thread, which shows it, while
// the worker waits on the answer under mutex_; an end of the run answers
// Stop, so that the worker never waits for a box that will not come.

#include "transfer/copy_job.h"
#include "transfer/paste_answers.h"
#include "wait_cursor.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class QTimer;

namespace korvel {

class BackgroundWork;
class MessageBoxes;
class ProgressDialog;

class PasteRun : public QObject {
    Q_OBJECT

public:
    // Starts the job at once, into destination; its questions are asked
    // through boxes over the window. The widgets in held_off take no input
    // until the run ends.
    PasteRun(platform::Copier& copier, CopyPlan items, const QString& destination, MessageBoxes& boxes,
             QWidget* window, QList<QWidget*> held_off);
    // Cancels the job and waits for it, so that the end of the program or of the
    // window leaves no partial file behind.
    ~PasteRun() override;

    // Valid once finished() has been sent.
    const CopyJob& job() const { return *job_; }

    void abort();

Q_SIGNALS:
    // The job has stopped; the window's input is back.
    void finished();

private:
    // On the worker: the question shown on the GUI thread, and its answer.
    PasteChoice ask(const QString& text, const QStringList& buttons, const QString& tick);
    void stop_asking();
    void update_progress();
    void end();
    // The dialog gone, the window's cursor and input given back.
    void release_window();

    MessageBoxes& boxes_;
    QWidget* window_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<PasteChoice> answer_; // under mutex_
    bool asking_stopped_ = false;       // under mutex_
    PasteAnswers answers_;
    std::unique_ptr<CopyJob> job_;
    QList<QPointer<QWidget>> held_off_;
    std::optional<WidgetWaitCursor> wait_cursor_;
    // The window owns it too; whichever goes first takes it along.
    QPointer<ProgressDialog> dialog_;
    QTimer* timer_;
    // Last, so that it is the first to go: the job stops before what it touches.
    std::unique_ptr<BackgroundWork> worker_;
};

} // namespace korvel
