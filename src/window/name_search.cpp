/*
 * Runs the walk on a BackgroundWork, whose finished signal calls end(). The walk's callback
 * filters entries by name and queues matches in pending_. hand_over() runs on the GUI thread,
 * takes the whole batch and emits found(). end() flushes whatever is still pending before emitting
 * finished().
 */
#include "name_search.h"

#include "background_work.h"
#include "browse/tree_walk.h"

#include <QMetaObject>

namespace korvel {

NameSearch::NameSearch(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, const QString& dir,
                       const QString& text, QObject* parent)
    : QObject(parent)
    , work_(std::make_unique<BackgroundWork>(
          [this, source = std::move(source), encoding, dir, text](const std::stop_token& stop) {
              walk(*source, encoding, dir, text, stop);
          },
          nullptr))
{
    connect(work_.get(), &BackgroundWork::finished, this, &NameSearch::end);
}

NameSearch::~NameSearch() = default;

void NameSearch::stop()
{
    work_->request_stop();
}

void NameSearch::walk(const DirectorySource& source, TableEncoding encoding, const QString& dir, const QString& text,
                      const std::stop_token& stop)
{
    // The first entry the walk reports is the searched directory itself, which first skips.
    bool first = true;
    walk_tree(
        source, encoding, dir, QString(),
        [&](const TreeEntry& entry) {
            // The searched directory itself, and the second report of an unreadable one, are no matches.
            if (std::exchange(first, false) || entry.kind == EntryKind::unreadable)
                return;
            // Only the last path element, the entry's own long name, is tested, so a match in a
            // parent's name alone does not count.
            if (!entry.path.constLast().contains(text, Qt::CaseInsensitive))
                return;
            // dir is the on-disc path up to its last slash; long_path drops path's first element,
            // the searched directory.
            Match match{entry.source, entry.source.left(entry.source.lastIndexOf(u'/')),
                        entry.path.mid(1).join(u'/'), entry.kind};
            // An entry at a root leaves "" or "C:" after the cut, so the slash goes back: "C:/x"
            // gives "C:" and then "C:/".
            if (match.dir.isEmpty() || match.dir.endsWith(u':'))
                match.dir.append(u'/');
            bool was_empty = false;
            {
                const std::lock_guard lock(pending_mutex_);
                was_empty = pending_.isEmpty();
                pending_.append(std::move(match));
            }
            // Only the append that fills an empty batch posts hand_over(), so the GUI thread gets
            // one call per batch, not one per match.
            if (was_empty)
                QMetaObject::invokeMethod(this, &NameSearch::hand_over, Qt::QueuedConnection);
        },
        [&stop] { return stop.stop_requested(); });
}

void NameSearch::hand_over()
{
    QList<Match> batch;
    {
        const std::lock_guard lock(pending_mutex_);
        // Swapping empties pending_ under the lock, so the next match posts a new hand_over().
        batch.swap(pending_);
    }
    if (!batch.isEmpty())
        Q_EMIT found(batch);
}

void NameSearch::end()
{
    // Flushes a batch still pending, so every found() comes before finished(); a later queued
    // hand_over() then finds pending_ empty.
    hand_over();
    done_ = true;
    // Reports whether a stop was requested, not whether the walk was actually cut short.
    Q_EMIT finished(work_->stop_requested());
}

} // namespace korvel
