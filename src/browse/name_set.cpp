/*
 * Keeps a set of names in an open-addressing table of 32-byte slots, each with a tag that packs a
 * used bit, a spilled bit and the low 30 bits of the hash. Short names without a NUL are copied
 * into the slot itself. Others are appended to the single spilled_ string, and the slot keeps
 * their start and length instead. The constructor sizes the table from the name count and adds the
 * names with prefetching, and a lookup probes linearly until it meets a matching tag and name or a
 * free slot.
 */
#include "name_set.h"

#include "iso_name.h"
#include "open_addressing.h"
#include "prefetch.h"

#include <algorithm>
#include <cstring>

namespace korvel {
namespace {

// The used bit makes every taken slot's tag nonzero, even when the hash's low 30 bits are all
// zero.
constexpr quint32 used_bit = 0x80000000u;
constexpr quint32 spilled_bit = 0x40000000u;
constexpr quint32 hash_bits = 0x3FFFFFFFu;

} // namespace

NameSet::NameSet(const QStringList& names)
{
    slots_.resize(slot_count(indexed_count(names.size())));
    add_prefetched(
        names, [this](QStringView name) { return hash_of(name); }, [this](quint32 hash) { prefetch(hash); },
        [&names, this](qsizetype entry, quint32 hash) { add(names.at(entry), hash); });
}

void NameSet::add(QStringView name, quint32 hash)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    // Linear probing to the first free slot. A duplicate is added again rather than merged, and
    // sizing the table to more than twice the name count keeps a free slot in reach.
    while (slots_[index].tag != 0)
        index = (index + 1) & mask;
    Slot& slot = slots_[index];
    // A NUL would read as the end of a name held in the slot.
    const bool held = name.size() <= inline_size && !name.contains(u'\0');
    slot.tag = used_bit | (held ? 0 : spilled_bit) | (hash & hash_bits);
    if (held) {
        std::copy(name.utf16(), name.utf16() + name.size(), slot.text);
    } else {
        // The Span's bytes are copied into text, which the static_assert shows has room for them.
        const Span span{spilled_.size(), name.size()};
        spilled_.append(name);
        std::memcpy(slot.text, &span, sizeof span);
    }
}

QStringView NameSet::name_in(const Slot& slot) const
{
    if (slot.tag & spilled_bit) {
        Span span{};
        std::memcpy(&span, slot.text, sizeof span);
        return QStringView(spilled_).sliced(span.start, span.size);
    }
    // An inline name ends at its first NUL, or fills all 14 units.
    const char16_t* end = std::find(std::begin(slot.text), std::end(slot.text), u'\0');
    return QStringView(slot.text, end - slot.text);
}

bool NameSet::contains(QStringView name) const
{
    return contains(name, hash_of(name));
}

QList<bool> NameSet::contains_each(const QStringList& names) const
{
    QList<bool> held(names.size(), false);
    for_each_prefetched(
        names, names.size(), [this](QStringView name) { return hash_of(name); },
        [this](quint32 hash) { prefetch(hash); },
        [&names, &held, this](qsizetype entry, quint32 hash) { held[entry] = contains(names.at(entry), hash); });
    return held;
}

bool NameSet::contains(QStringView name, quint32 hash) const
{
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.tag == 0)
            return false;
        // The tag's hash bits turn away most other names before the string comparison runs.
        if ((slot.tag & hash_bits) == (hash & hash_bits) && name_in(slot) == name)
            return true;
    }
}

void NameSet::prefetch(quint32 hash) const
{
    if (slots_.empty())
        return;
    // A lookup that finds its first slot taken by another name reads the
    // next one, which half the time lies in the next cache line.
    const std::size_t mask = slots_.size() - 1;
    korvel::prefetch(&slots_[hash & mask]);
    // Example: with 8 slots and hash 7, slots 7 and 0 are fetched, because the probe wraps around.
    korvel::prefetch(&slots_[(hash + 1) & mask]);
}

} // namespace korvel
