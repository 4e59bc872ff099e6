#include "taken_names.h"

#include <QHashFunctions>

namespace korvel {

// Seeded per process, as QHash is, so that no disc's names can be chosen to
// fall on one slot. A table never has 2^32 slots: the low 32 bits place a name.
quint32 TakenNames::hash_of(quint32 dir, QStringView name)
{
    return quint32(qHashMulti(QHashSeed::globalSeed(), dir, name));
}

QStringView TakenNames::name_of(qsizetype i) const
{
    const qint64 start = entries_[std::size_t(i)].offset;
    const qint64 end = i + 1 < size() ? entries_[std::size_t(i) + 1].offset : names_.size();
    return QStringView(names_).sliced(start, end - start);
}

qsizetype TakenNames::slot_of(quint32 dir, QStringView name, quint32 hash) const
{
    const qsizetype mask = slots_.size() - 1;
    for (qsizetype slot = qsizetype(hash) & mask;; slot = (slot + 1) & mask) {
        const quint32 number = slots_.at(slot);
        if (number == 0)
            return slot;
        // The hash tells nearly every other name apart without reading it.
        const Entry& entry = entries_[number - 1];
        if (entry.hash == hash && entry.dir == dir && name_of(number - 1) == name)
            return slot;
    }
}

bool TakenNames::contains(qsizetype dir, QStringView name) const
{
    return !slots_.isEmpty() && slots_.at(slot_of(quint32(dir), name, hash_of(quint32(dir), name))) != 0;
}

bool TakenNames::insert(qsizetype dir, QStringView name)
{
    if ((size() + 1) * 2 > slots_.size())
        grow();
    const quint32 hash = hash_of(quint32(dir), name);
    const qsizetype slot = slot_of(quint32(dir), name, hash);
    if (slots_.at(slot) != 0)
        return false;
    entries_.push_back({names_.size(), quint32(dir), hash});
    names_ += name;
    slots_[slot] = quint32(size());
    return true;
}

void TakenNames::grow()
{
    slots_ = QList<quint32>(std::max<qsizetype>(16, slots_.size() * 2), 0);
    const qsizetype mask = slots_.size() - 1;
    for (qsizetype i = 0; i < size(); ++i) {
        qsizetype slot = qsizetype(entries_[std::size_t(i)].hash) & mask;
        while (slots_.at(slot) != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = quint32(i + 1);
    }
}

} // namespace korvel
