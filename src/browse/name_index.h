#pragma once
// The lookup of a translation table's entries by name: which entry a name
// shown or listed stands for, by the key that names_match compares.

#include "listing.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace korvel {

// Finds the table entry whose name names_match a given one, for a listing of
// one kind: the first match among the entries of that kind, else the first
// among the others. Discs hold a file and a directory whose names differ only
// in a version suffix or a final dot (RELEASE.;1 and RELEASE), so a lookup
// that ignored the kind would give the file the directory's long name.
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(const QStringList& names, const QList<EntryKind>& kinds);
    // The table entry, or -1.
    qsizetype find(QStringView name, EntryKind kind) const;
    // The same with the name's key_hash already known.
    qsizetype find(QStringView name, quint32 hash, EntryKind kind) const;
    // Starts fetching the slot that a lookup of that hash reads first.
    void prefetch(quint32 hash) const;

private:
    // One key: its hash and the first entry of each kind under it. A slot with
    // neither entry is free.
    struct Slot {
        quint32 hash = 0;
        qint32 directory = -1;
        qint32 file = -1;
    };
    void add(qsizetype entry, quint32 hash, EntryKind kind);
    // The slot that holds the name's key, or the free slot where it would go.
    qsizetype slot_of(QStringView name, quint32 hash) const;

    // The names themselves, shared with the table: keys are compared against
    // them, so that the index holds no string of its own.
    QStringList names_;
    // Open addressing: one probe finds both the key and its entries.
    std::vector<Slot> slots_;
};

} // namespace korvel
