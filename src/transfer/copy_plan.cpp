/*
 * Packs and unpacks a CopyPlan's items. append() cuts each of an item's three paths after its last
 * "/" and numbers the directory part through heads_ and head_numbers_, trying the head that path
 * had last before the hash. It writes the last components to tails_, a byte a character, or to
 * wide_tails_ when any of the three fails fits_latin1. A Record keeps the offset where its
 * components start, one Cut per path, and flags for components equal to the one before, and at()
 * follows these to find each tail and join it to its head again.
 */
#include "copy_plan.h"

#include "browse/latin1_text.h"

#include <algorithm>

namespace korvel {

CopyPlan::CopyPlan(const QList<CopyItem>& items)
{
    for (const CopyItem& item : items)
        append(item);
}

// Numbers and lengths fit 32 bits: a job counts its files in an int, and no
// name or directory part comes near 4 GiB characters.
quint32 CopyPlan::head_number(QStringView head, quint32& last_head)
{
    // One comparison and no hash lookup when the head repeats. heads_ starts with the empty head
    // at number 0, so a path without "/" gets 0 here.
    if (heads_.at(last_head) == head)
        return last_head;
    const QString text = head.toString();
    auto known = head_numbers_.constFind(text);
    if (known == head_numbers_.cend()) {
        heads_.append(text);
        // The number given is the head's index in heads_, which at() uses to look it up.
        known = head_numbers_.insert(heads_.constLast(), quint32(heads_.size() - 1));
    }
    last_head = *known;
    return last_head;
}

CopyPlan::Split CopyPlan::split(const QString& path, quint32& last_head)
{
    // cut is one past the last "/", or 0 without one: "a/b/c" gives head "a/b/" and tail "c". The
    // length is left 0 here and filled in from add_tail().
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    return {{head_number(QStringView(path).first(cut), last_head), 0}, QStringView(path).sliced(cut)};
}

quint32 CopyPlan::add_tail(QStringView tail, bool wide)
{
    if (wide)
        wide_tails_ += tail;
    else
        append_latin1(tails_, tail);
    // In characters, which for tails_ are also bytes.
    return quint32(tail.size());
}

void CopyPlan::append(const CopyItem& item)
{
    Record record;
    const Split source = split(item.source, last_source_head_);
    const Split destination = split(item.destination, last_destination_head_);
    const Split name = split(item.name, last_name_head_);
    // One wide component sends all three to wide_tails_, so a record needs one offset and one flag
    // for where they lie.
    const bool wide = !fits_latin1(source.tail) || !fits_latin1(destination.tail) || !fits_latin1(name.tail);
    record.wide = wide ? 1 : 0;
    // Taken before any tail is added, so it points at the source's tail, and the others follow it
    // directly.
    record.tails = quint64(wide ? wide_tails_.size() : tails_.size());
    record.source = source.cut;
    record.destination = destination.cut;
    record.name = name.cut;
    record.kind = quint64(item.kind);
    record.allowed = item.allowed ? 1 : 0;
    record.origin = quint64(item.origin);
    // A tail equal to the one before it is stored once and its length copied: "/a/x.txt" into
    // "/b/x.txt" keeps "x.txt" a single time.
    record.destination_is_source = destination.tail == source.tail ? 1 : 0;
    record.name_is_destination = name.tail == destination.tail ? 1 : 0;
    record.source.length = add_tail(source.tail, wide);
    record.destination.length
        = record.destination_is_source ? record.source.length : add_tail(destination.tail, wide);
    record.name.length = record.name_is_destination ? record.destination.length : add_tail(name.tail, wide);
    // size() before the push is this item's index.
    if (!item.renamed_to.isEmpty())
        renamed_to_.insert(size(), item.renamed_to);
    records_.push_back(record);
}

QString CopyPlan::joined(const Cut& cut, qint64 tail, bool wide) const
{
    const QString& head = heads_.at(cut.head);
    QString path;
    path.reserve(head.size() + cut.length);
    path += head;
    if (wide)
        path += QStringView(wide_tails_).sliced(tail, cut.length);
    else
        path += QLatin1StringView(tails_.constData() + tail, cut.length);
    return path;
}

CopyItem CopyPlan::at(qsizetype i) const
{
    const Record& record = records_.at(std::size_t(i));
    const auto tails = qint64(record.tails);
    // Undoes append()'s layout: the destination's tail follows the source's unless shared, and the
    // name's follows the last one stored.
    const qint64 destination_tail = record.destination_is_source ? tails : tails + record.source.length;
    const qint64 name_tail = record.name_is_destination ? destination_tail
                                                        : destination_tail
                                                              + (record.destination_is_source ? record.source.length
                                                                                              : record.destination.length);
    const bool wide = record.wide != 0;
    return {joined(record.source, qint64(record.tails), wide),
            joined(record.destination, destination_tail, wide),
            joined(record.name, name_tail, wide),
            record.allowed != 0,
            EntryKind(record.kind),
            renamed_to_.value(i),
            ItemOrigin(record.origin)};
}

} // namespace korvel
