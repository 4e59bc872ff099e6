#include "name_index.h"

#include "iso_name.h"
#include "open_addressing.h"
#include "prefetch.h"

#include <limits>

namespace korvel {

namespace {

// Under a random seed, a half-full table of even millions of names holds no
// run of this many colliding slots but by design of the names.
constexpr std::size_t probe_limit = 64;
// Fresh seeds tried before a build takes whatever the names cost.
constexpr int fresh_seeds = 3;
constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

} // namespace

NameIndex::NameIndex(const QStringList& names, const QList<EntryKind>& kinds)
    : names_(names)
{
    for (int attempt = 0; !build(kinds, attempt < fresh_seeds ? probe_limit : unlimited); ++attempt)
        seed_ = fresh_key_hash_seed();
}

bool NameIndex::build(const QList<EntryKind>& kinds, std::size_t limit)
{
    slots_.assign(slot_count(indexed_count(names_.size())), Slot{});
    bool within_limit = true;
    add_prefetched(
        names_, [this](QStringView name) { return hash_of(name); }, [this](quint32 hash) { prefetch(hash); },
        [&](qsizetype entry, quint32 hash) {
            if (!within_limit)
                return;
            const std::optional<std::size_t> place = slot_of(names_.at(entry), hash, limit, build_probes_);
            if (!place) {
                within_limit = false;
                return;
            }
            Slot& slot = slots_[*place];
            slot.hash = hash;
            qint32& first = kinds.value(entry, EntryKind::file) == EntryKind::directory ? slot.directory : slot.file;
            if (first < 0)
                first = static_cast<qint32>(entry);
        });
    return within_limit;
}

void NameIndex::prefetch(quint32 hash) const
{
    if (!slots_.empty())
        korvel::prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::optional<std::size_t> NameIndex::slot_of(QStringView name, quint32 hash, std::size_t limit,
                                              qsizetype& probes) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    for (std::size_t probe = 0; probe < limit; ++probe, index = (index + 1) & mask) {
        ++probes;
        const Slot& slot = slots_[index];
        const qint32 held = slot.directory >= 0 ? slot.directory : slot.file;
        if (held < 0 || (slot.hash == hash && same_key(names_.at(held), name)))
            return index;
    }
    return std::nullopt;
}

qsizetype NameIndex::find(QStringView name, EntryKind kind) const
{
    return find(name, hash_of(name), kind);
}

qsizetype NameIndex::find(QStringView name, quint32 hash, EntryKind kind) const
{
    if (slots_.empty())
        return -1;
    // Half full at most, so the probe meets a free slot or the key.
    qsizetype probes = 0;
    const Slot& slot = slots_[*slot_of(name, hash, unlimited, probes)];
    const bool directories = kind == EntryKind::directory;
    const qint32 own = directories ? slot.directory : slot.file;
    // No entry of its own kind: the lookup goes on among the other kind.
    return own >= 0 ? own : (directories ? slot.file : slot.directory);
}

} // namespace korvel
