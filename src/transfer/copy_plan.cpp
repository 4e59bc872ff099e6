#include "copy_plan.h"

namespace korvel {

CopyPlan::CopyPlan(const QList<CopyItem>& items)
{
    records_.reserve(items.size());
    for (const CopyItem& item : items)
        append(item);
}

// Numbers and lengths fit 32 bits: a job counts its files in an int, and no
// name or directory part comes near 4 GiB characters.
quint32 CopyPlan::head_number(QStringView head, quint32& last_head)
{
    if (heads_.at(last_head) == head)
        return last_head;
    const QString text = head.toString();
    auto known = head_numbers_.constFind(text);
    if (known == head_numbers_.cend()) {
        heads_.append(text);
        known = head_numbers_.insert(heads_.constLast(), quint32(heads_.size() - 1));
    }
    last_head = *known;
    return last_head;
}

CopyPlan::Split CopyPlan::split(const QString& path, quint32& last_head)
{
    const qsizetype cut = path.lastIndexOf(u'/') + 1;
    const QStringView tail = QStringView(path).sliced(cut);
    return {{head_number(QStringView(path).first(cut), last_head), quint32(tail.size())}, tail};
}

void CopyPlan::append(const CopyItem& item)
{
    Record record;
    record.tails = tails_.size();
    const Split source = split(item.source, last_source_head_);
    const Split destination = split(item.destination, last_destination_head_);
    const Split name = split(item.name, last_name_head_);
    record.source = source.cut;
    record.destination = destination.cut;
    record.name = name.cut;
    record.kind = item.kind;
    record.allowed = item.allowed;
    record.origin = item.origin;
    record.destination_is_source = destination.tail == source.tail;
    record.name_is_destination = name.tail == destination.tail;
    tails_ += source.tail;
    if (!record.destination_is_source)
        tails_ += destination.tail;
    if (!record.name_is_destination)
        tails_ += name.tail;
    if (!item.renamed_to.isEmpty())
        renamed_to_.insert(records_.size(), item.renamed_to);
    records_.append(record);
}

QString CopyPlan::joined(const Cut& cut, qint64 tail) const
{
    const QString& head = heads_.at(cut.head);
    QString path;
    path.reserve(head.size() + cut.length);
    path += head;
    path += QStringView(tails_).sliced(tail, cut.length);
    return path;
}

CopyItem CopyPlan::at(qsizetype i) const
{
    const Record& record = records_.at(i);
    const qint64 destination_tail = record.destination_is_source ? record.tails : record.tails + record.source.length;
    const qint64 name_tail = record.name_is_destination ? destination_tail
                                                        : destination_tail
                                                              + (record.destination_is_source ? record.source.length
                                                                                              : record.destination.length);
    return {joined(record.source, record.tails),
            joined(record.destination, destination_tail),
            joined(record.name, name_tail),
            record.allowed,
            record.kind,
            renamed_to_.value(i),
            record.origin};
}

} // namespace korvel
