#pragma once
// The lookup of a translation table's entries by name: which entry a name
// shown or listed stands for, by the key that names_match compares.

#include "iso_name.h"
#include "listing.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace korvel {

// Finds the table entry whose name names_match a given one, for a listing of
// one kind: the first match among the entries of that kind, else the first
// among the others. Discs hold a file and a directory whose names differ only
// in a version suffix or a final dot (RELEASE.;1 and RELEASE), so a lookup
// that ignored the kind would give the file the directory's long name.
//
// The names come from outside: the hash is seeded at random, and a build that
// meets a run of colliding names longer than chance allows starts again under
// a fresh seed, so that no table makes building the index worse than linear.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(const QStringList& names, const QList<EntryKind>& kinds);
    // The table entry, or -1.
    qsizetype find(QStringView name, EntryKind kind) const;
    // The hash a lookup of that name starts from.
    quint32 hash_of(QStringView name) const { return key_hash(name, seed_); }
    // The same with the name's hash_of already known.
    qsizetype find(QStringView name, quint32 hash, EntryKind kind) const;
    // Starts fetching the slot that a lookup of that hash reads first.
    void prefetch(quint32 hash) const;
    // How many slots building the index looked at, every start included.
    qsizetype build_probes() const { return build_probes_; }

private:
    // One key: its hash and the first entry of each kind under it. A slot with
    // neither entry is free.
    struct Slot {
        quint32 hash = 0;
        qint32 directory = -1;
        qint32 file = -1;
    };
    // Fills the slots under the current seed; false when some name needed
    // more than limit probes, and the build stopped there.
    bool build(const QList<EntryKind>& kinds, std::size_t limit);
    // The slot that holds the name's key, or the free slot where it would go;
    // no slot when limit probes found neither. The probes made go to probes.
    std::optional<std::size_t> slot_of(QStringView name, quint32 hash, std::size_t limit,
                                       qsizetype& probes) const;

    // The names themselves, shared with the table: keys are compared against
    // them, so that the index holds no string of its own.
    QStringList names_;
    // Open addressing: one probe finds both the key and its entries.
    std::vector<Slot> slots_;
    quint64 seed_ = key_hash_seed();
    qsizetype build_probes_ = 0;
};

} // namespace korvel
