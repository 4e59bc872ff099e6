#include "copy_plan.h"

#include "latin1_text.h"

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
    return {{head_number(QStringView(path).first(cut), last_head), 0}, QStringView(path).sliced(cut)};
}

quint32 CopyPlan::add_tail(QStringView tail, bool wide)
{
    if (wide)
        wide_tails_ += tail;
    else
        tails_ += tail.toLatin1();
    return quint32(tail.size());
}

void CopyPlan::append(const CopyItem& item)
{
    Record record;
    const Split source = split(item.source, last_source_head_);
    const Split destination = split(item.destination, last_destination_head_);
    const Split name = split(item.name, last_name_head_);
    record.wide = !fits_latin1(source.tail) || !fits_latin1(destination.tail) || !fits_latin1(name.tail);
    record.tails = record.wide ? wide_tails_.size() : tails_.size();
    record.source = source.cut;
    record.destination = destination.cut;
    record.name = name.cut;
    record.kind = item.kind;
    record.allowed = item.allowed;
    record.origin = item.origin;
    record.destination_is_source = destination.tail == source.tail;
    record.name_is_destination = name.tail == destination.tail;
    record.source.length = add_tail(source.tail, record.wide);
    record.destination.length
        = record.destination_is_source ? record.source.length : add_tail(destination.tail, record.wide);
    record.name.length = record.name_is_destination ? record.destination.length : add_tail(name.tail, record.wide);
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
    const qint64 destination_tail = record.destination_is_source ? record.tails : record.tails + record.source.length;
    const qint64 name_tail = record.name_is_destination ? destination_tail
                                                        : destination_tail
                                                              + (record.destination_is_source ? record.source.length
                                                                                              : record.destination.length);
    return {joined(record.source, record.tails, record.wide),
            joined(record.destination, destination_tail, record.wide),
            joined(record.name, name_tail, record.wide),
            record.allowed,
            record.kind,
            renamed_to_.value(i),
            record.origin};
}

} // namespace korvel
