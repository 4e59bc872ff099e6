#include "name_search.h"

#include "browse/tree_walk.h"

#include <QMetaObject>
#include <QPointer>

namespace korvel {

NameSearch::NameSearch(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, const QString& dir,
                       const QString& text, QObject* parent)
    : QObject(parent)
{
    thread_ = std::thread(&NameSearch::walk, this, std::move(source), encoding, dir, text);
}

NameSearch::~NameSearch()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void NameSearch::stop()
{
    stop_ = true;
}

void NameSearch::walk(std::shared_ptr<const DirectorySource> source, TableEncoding encoding, QString dir, QString text)
{
    bool first = true;
    walk_tree(
        *source, encoding, dir, QString(),
        [&](const TreeEntry& entry) {
            // The searched directory itself, and the second report of an unreadable one, are no matches.
            if (std::exchange(first, false) || entry.kind == EntryKind::unreadable)
                return;
            if (!entry.path.constLast().contains(text, Qt::CaseInsensitive))
                return;
            Match match{entry.source, entry.source.left(entry.source.lastIndexOf(u'/')),
                        entry.path.mid(1).join(u'/'), entry.kind};
            if (match.dir.isEmpty() || match.dir.endsWith(u':'))
                match.dir.append(u'/');
            bool was_empty = false;
            {
                const std::lock_guard lock(pending_mutex_);
                was_empty = pending_.isEmpty();
                pending_.append(std::move(match));
            }
            if (was_empty)
                QMetaObject::invokeMethod(this, &NameSearch::hand_over, Qt::QueuedConnection);
        },
        [this] { return stop_.load(); });
    QMetaObject::invokeMethod(this, &NameSearch::end, Qt::QueuedConnection);
}

void NameSearch::hand_over()
{
    QList<Match> batch;
    {
        const std::lock_guard lock(pending_mutex_);
        batch.swap(pending_);
    }
    if (!batch.isEmpty())
        Q_EMIT found(batch);
}

void NameSearch::end()
{
    if (thread_.joinable())
        thread_.join();
    hand_over();
    done_ = true;
    Q_EMIT finished(stop_.load());
}

} // namespace korvel
