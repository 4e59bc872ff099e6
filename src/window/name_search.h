#pragma once
// Edit > Find...'s search, without widgets: the tree below a directory walked
// in the background for entries whose long name holds a text (case ignored),
// each match handed to the GUI thread as it is found, in batches. Stop, or
// the search's end, ends the walk; so does destroying it.
//
// Threads: the background work walks the tree and fills the pending batch
// under the mutex; the GUI thread takes the batch and owns everything else.

#include "browse/directory_source.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <mutex>
#include <stop_token>

namespace korvel {

class BackgroundWork;

class NameSearch : public QObject {
    Q_OBJECT

public:
    struct Match {
        // The entry's on-disc path, and the directory that holds it.
        QString path;
        QString dir;
        // Its path below the searched directory, under long names ("Docs/Read Me.txt").
        QString long_path;
        EntryKind kind = EntryKind::file;
    };

    // Starts at once; source must be the one that reads dir.
    NameSearch(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, const QString& dir,
               const QString& text, QObject* parent = nullptr);
    ~NameSearch() override;

    // Asks the walk to end; finished() follows once it has.
    void stop();
    bool running() const { return !done_; }

Q_SIGNALS:
    // On the GUI thread, in the order found.
    void found(const QList<korvel::NameSearch::Match>& matches);
    // The walk ended, through or stopped; every match was handed over before.
    void finished(bool stopped);

private:
    // On the background work's thread.
    void walk(const DirectorySource& source, TableEncoding encoding, const QString& dir, const QString& text,
              const std::stop_token& stop);
    // Posted to the GUI thread whenever the pending batch goes from empty to not.
    void hand_over();
    void end();

    bool done_ = false;
    std::mutex pending_mutex_;
    QList<Match> pending_;
    // Last, so that it is the first to go: the walk stops before what it touches.
    std::unique_ptr<BackgroundWork> work_;
};

} // namespace korvel
