/*
 * Keeps a set of (directory number, name) pairs in an open-addressed hash table with linear
 * probing. Each name is stored once, in a Latin-1 byte buffer or a UTF-16 buffer, and its entry
 * records where it lies, its directory and its hash. A slot holds an entry's index plus one, with
 * 0 meaning empty.
 */
#include "taken_names.h"

#include "latin1_text.h"

#include <QHashFunctions>
#include <QLatin1StringView>
#include <algorithm>

namespace korvel {

// Seeded per process, as QHash is, so that no disc's names can be chosen to
// fall on one slot. A table never has 2^32 slots: the low 32 bits place a name.
quint32 TakenNames::hash_of(quint32 dir, QStringView name)
{
    return quint32(qHashMulti(QHashSeed::globalSeed(), dir, name));
}

namespace {

// An entry's place packs the name's length into the low 23 bits, the wide flag into bit 23, and
// the offset in the chosen buffer above that.
constexpr int length_bits = 23;
constexpr quint64 length_mask = (quint64{1} << length_bits) - 1;
constexpr quint64 wide_bit = quint64{1} << length_bits;
constexpr int offset_shift = length_bits + 1;

} // namespace

bool TakenNames::name_is(qsizetype i, QStringView name) const
{
    const quint64 place = entries_[std::size_t(i)].place;
    const auto length = qsizetype(place & length_mask);
    if (length != name.size())
        return false;
    const auto offset = qsizetype(place >> offset_shift);
    if ((place & wide_bit) != 0)
        return QStringView(wide_).sliced(offset, length) == name;
    return QLatin1StringView(narrow_.constData() + offset, length) == name;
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
        if (entry.hash == hash && entry.dir == dir && name_is(number - 1, name))
            return slot;
    }
}

bool TakenNames::contains(qsizetype dir, QStringView name) const
{
    // An empty table has no slots to mask into, so contains answers false without probing.
    return !slots_.isEmpty() && slots_.at(slot_of(quint32(dir), name, hash_of(quint32(dir), name))) != 0;
}

bool TakenNames::insert(qsizetype dir, QStringView name)
{
    // This check runs before probing: with n+1 entries in no more than half the slots, slot_of
    // always meets an empty slot. The first insert grows an empty table to 16 slots.
    if ((size() + 1) * 2 > slots_.size())
        grow();
    const quint32 hash = hash_of(quint32(dir), name);
    const qsizetype slot = slot_of(quint32(dir), name, hash);
    if (slots_.at(slot) != 0)
        return false;
    const bool wide = !fits_latin1(name);
    const qsizetype offset = wide ? wide_.size() : narrow_.size();
    entries_.push_back({quint64(offset) << offset_shift | (wide ? wide_bit : 0) | (quint64(name.size()) & length_mask),
                        quint32(dir), hash});
    if (wide) {
        wide_ += name;
    } else {
        append_latin1(narrow_, name);
    }
    // size() already counts the new entry, so the slot stores its index plus one.
    slots_[slot] = quint32(size());
    return true;
}

void TakenNames::grow()
{
    // Doubling keeps the count a power of two, so the mask wraps probes. The entries are placed
    // again from their stored hashes without reading their names.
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
