#pragma once

#include "listing.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvel {

// A directory's translation table: parallel lists, in the order of the file's lines.
struct TransTable {
    QList<EntryKind> kinds;
    QStringList iso_names;
    QStringList long_names;
};

// The table of a directory: TRANS.TBL, else trans.tbl. No value when there is
// none or it cannot be opened; an unreadable rest ends the table where it broke.
std::optional<TransTable> read_table_file(const QString& dir);

// A table's entries from the file's bytes. Lines end at LF, one CR before it
// dropped, a NUL ending the line's text. An entry line is kind "F" or "D", a
// space, the short name up to the next space or tab, a gap of spaces and tabs,
// and the long name to the end; lines of any other shape give nothing. Names
// are UTF-8 when the whole file is valid UTF-8, otherwise Windows-1252, which
// every byte decodes in.
TransTable parse_table(const QByteArray& bytes);

// 0 when the names are equal once their version suffix (";" on) and a lone
// final dot are dropped, ignoring the case of A to Z only.
int names_match(const QString& a, const QString& b);

// The form in which names_match compares a name; equal keys, equal names.
QString name_key(QStringView name);

// Case-blind in A to Z only: whether an entry is the table file itself.
bool is_table_file_name(const QString& name);

// Finds the table entry whose name names_match a given one, for a listing of
// one kind: the first match among the entries of that kind, else the first
// among the others. Discs hold a file and a directory whose names differ only
// in a version suffix or a final dot (RELEASE.;1 and RELEASE), so a lookup
// that ignored the kind would give the file the directory's long name.
class NameIndex {
public:
    struct Match {
        qsizetype entry = -1; // the table entry, or -1
        // Whether a lookup in that order meets this entry before any other.
        bool looked_at_first = false;
    };

    // How many names ahead a pass over many of them fetches their slots.
    static constexpr qsizetype lookahead = 8;

    NameIndex() = default;
    NameIndex(const QStringList& names, const QList<EntryKind>& kinds);
    Match find(QStringView name, EntryKind kind) const;
    // The same with the name's hash_of already known.
    Match find(QStringView name, quint32 hash, EntryKind kind) const;
    static quint32 hash_of(QStringView name);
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
    // Open addressing, a power of two at most half full: one probe finds both
    // the key and its entries.
    std::vector<Slot> slots_;
    qint32 first_directory_ = -1;
    qint32 first_file_ = -1;
};

// Names for exact lookups, each found by a probe from its key's hash. Every
// variant that resolve_disk_name tries of one name has that name's key, so all
// of them are answered from the same slots; and a short name is held in its
// slot, so that a lookup in a large directory costs one trip to memory.
class NameSet {
public:
    NameSet() = default;
    explicit NameSet(const QStringList& names);
    bool contains(QStringView name) const;
    // The same with the name's NameIndex::hash_of already known.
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

    std::vector<Slot> slots_;
    // The names not held in their slots, one after another.
    QString spilled_;
};

// Replaces every entry of a listing of one kind that the table knows by its
// long name, in place, and drops the table file's own entry by the rules of
// the table's lookup loop: that entry goes only when it was compared with a
// table entry that it does not match (so not when the first entry looked at
// matches it, and never with an empty table), and of several such entries
// only the last one goes.
void translate_names(QStringList& listing, EntryKind kind, const QStringList& long_names,
                     const NameIndex& iso_index);

// The same, entry by entry as a listing is read.
class ListingTranslation {
public:
    ListingTranslation(EntryKind kind, const QStringList& long_names, const NameIndex& iso_index);
    // Room for that many names, when their number is known before they come.
    void reserve(qsizetype count);
    // Looked up a few names later, once the name's slot is on its way.
    void append(QString name);
    // The translated listing, the table file's own entry dropped.
    QStringList take();

private:
    struct Pending {
        QString name;
        quint32 hash;
    };
    void resolve_first_pending();
    std::deque<Pending> pending_;
    EntryKind kind_;
    const QStringList& long_names_;
    const NameIndex& iso_index_;
    QStringList listing_;
    qsizetype table_file_entry_ = -1;
};

// The forms of an on-disc name that may be what a file system shows for it,
// tried in the order of k: as recorded; without its version suffix; that in
// lower case; that without a lone final dot; without version and lone dot in
// its own case; lower case with the version kept.
inline constexpr int disk_name_variant_count = 6;
QString disk_name_variant(const QString& base, int k);

// The name of the existing entry behind a name shown in a listing of one kind:
// the short name of the long name that matches (or the shown name when none
// does), in the first of its variants that exists; empty when none exists.
QString resolve_disk_name(const QString& shown, EntryKind kind, const QStringList& iso_names,
                          const NameIndex& long_index, const std::function<bool(const QString&)>& exists);

// The same for many shown names, in place, against a directory's names read
// beforehand. Each name's lookups are fetched a few names before they are made.
void resolve_disk_names(QStringList& names, EntryKind kind, const QStringList& iso_names,
                        const NameIndex& long_index, const NameSet& existing);

} // namespace korvel
