#pragma once
// The exact names of a directory's entries, for existence tests by the
// thousand without a file-system call each.

#include "iso_name.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace korvel {

// Names for exact lookups, each found by a probe from its key's hash. Every
// variant that resolve_disk_name tries of one name has that name's key, so all
// of them are answered from the same slots; and a short name is held in its
// slot, so that a lookup in a large directory costs one trip to memory.
class NameSet {
public:
    NameSet() = default;
    explicit NameSet(const QStringList& names);
    bool contains(QStringView name) const;
    // Whether each of many names is held, as many lookups apart as it takes
    // for each one's slots to arrive.
    QList<bool> contains_each(const QStringList& names) const;
    // The hash a lookup of that name starts from.
    quint32 hash_of(QStringView name) const { return key_hash(name, seed_); }
    // The same with the name's hash_of already known.
    bool contains(QStringView name, quint32 hash) const;
    // Starts fetching the slots that a lookup of that hash reads first.
    void prefetch(quint32 hash) const;

private:
    // Names up to this many units, without a NUL, are held in their slot.
    static constexpr qsizetype inline_size = 14;
    // Where a name not held in its slot lies in spilled_.
    struct Span {
        qsizetype start;
        qsizetype size;
    };
    // A slot of 32 bytes never straddles two cache lines.
    struct alignas(32) Slot {
        // 0 for a free slot; else the used bit, whether the name is in
        // spilled_, and the hash's low bits.
        quint32 tag = 0;
        char16_t text[inline_size] = {};
    };
    static_assert(sizeof(Slot) == 32 && sizeof(Span) <= sizeof(Slot::text));
    void add(QStringView name, quint32 hash);
    QStringView name_in(const Slot& slot) const;

    quint64 seed_ = key_hash_seed();
    std::vector<Slot> slots_;
    // The names not held in their slots, one after another.
    QString spilled_;
};

} // namespace korvel
