#include "name_index.h"

#include "iso_name.h"
#include "open_addressing.h"
#include "prefetch.h"

namespace korvel {

NameIndex::NameIndex(const QStringList& names, const QList<EntryKind>& kinds)
    : names_(names)
{
    slots_.resize(slot_count(indexed_count(names.size())));
    add_prefetched(
        names, [this](quint32 hash) { prefetch(hash); },
        [&](qsizetype entry, quint32 hash) { add(entry, hash, kinds.value(entry, EntryKind::Files)); });
}

void NameIndex::add(qsizetype entry, quint32 hash, EntryKind kind)
{
    Slot& slot = slots_[static_cast<std::size_t>(slot_of(names_.at(entry), hash))];
    slot.hash = hash;
    qint32& first = kind == EntryKind::Directories ? slot.directory : slot.file;
    if (first < 0)
        first = static_cast<qint32>(entry);
}

void NameIndex::prefetch(quint32 hash) const
{
    if (!slots_.empty())
        korvel::prefetch(&slots_[hash & (slots_.size() - 1)]);
}

qsizetype NameIndex::slot_of(QStringView name, quint32 hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        const qint32 held = slot.directory >= 0 ? slot.directory : slot.file;
        if (held < 0 || (slot.hash == hash && same_key(names_.at(held), name)))
            return static_cast<qsizetype>(index);
    }
}

qsizetype NameIndex::find(QStringView name, EntryKind kind) const
{
    return find(name, key_hash(name), kind);
}

qsizetype NameIndex::find(QStringView name, quint32 hash, EntryKind kind) const
{
    if (slots_.empty())
        return -1;
    const Slot& slot = slots_[static_cast<std::size_t>(slot_of(name, hash))];
    const bool directories = kind == EntryKind::Directories;
    const qint32 own = directories ? slot.directory : slot.file;
    // No entry of its own kind: the lookup goes on among the other kind.
    return own >= 0 ? own : (directories ? slot.file : slot.directory);
}

} // namespace korvel
