#pragma once
// What the open-addressing lookups over names (the table index and the name
// set) share: one sizing rule, and the pass that fills or reads their slots.

#include "fetch_ahead.h"
#include "iso_name.h"

#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

namespace korvel {

// How many of that many names a lookup holds: its entries are 32-bit.
inline qsizetype indexed_count(qsizetype names)
{
    return std::min<qsizetype>(names, std::numeric_limits<qint32>::max() / 2);
}

// A power of two of slots, at most half full: a probe rarely goes past the
// first slot.
inline std::size_t slot_count(qsizetype count)
{
    return std::bit_ceil(static_cast<std::size_t>(2 * count + 1));
}

// Calls use(i, hash_of(name i)) for each of the first count names, once
// prefetch(hash) was started a few names before: the slots of a large lookup
// lie far apart, and waiting for each in turn would dominate the pass.
template <typename HashOf, typename Prefetch, typename Use>
void for_each_prefetched(const QStringList& names, qsizetype count, HashOf hash_of, Prefetch prefetch, Use use)
{
    struct Pending {
        qsizetype entry = 0;
        quint32 hash = 0;
    };
    const auto hash = [&](Pending& pending) {
        pending.hash = hash_of(names.at(pending.entry));
        prefetch(pending.hash);
    };
    const auto fill = [&](Pending& pending) { use(pending.entry, pending.hash); };
    FetchAhead<Pending, 2> pass;
    for (qsizetype entry = 0; entry < count; ++entry)
        pass.push({entry, 0}, hash, fill);
    pass.finish(hash, fill);
}

// Fills a lookup's slots: add(i, hash) for each of the first indexed_count names.
template <typename HashOf, typename Prefetch, typename Add>
void add_prefetched(const QStringList& names, HashOf hash_of, Prefetch prefetch, Add add)
{
    for_each_prefetched(names, indexed_count(names.size()), hash_of, prefetch, add);
}

} // namespace korvel
