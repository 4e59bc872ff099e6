#pragma once
// The translation of a directory listing: every entry the table knows shown
// under its long name, the table file's own entry dropped.

#include "fetch_ahead.h"
#include "listing.h"
#include "name_column.h"
#include "table_file.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class NameIndex;

// A translated listing: each row's name as shown, and beside it the name of
// the entry on disc that the row was listed from, which is what acting on the
// row needs (two rows may show the same name).
struct TranslatedListing {
    QStringList shown;
    NameColumn on_disc;
};

// The name an entry that no table entry translated is shown and copied
// under: a name that is no UTF-8 (name_from_bytes) decoded in the table
// encoding, any other as it is.
QString untranslated_shown_name(const QString& name, TableEncoding encoding);

// Shows each row whose on-disc name is no UTF-8 and that no table entry
// translated under its untranslated_shown_name.
void show_decoded_names(TranslatedListing& listing, TableEncoding encoding);

// Replaces every entry of a listing of one kind that the table knows by its
// long name, in place, and drops the table file's own entry (TableFileEntry).
// kinds and long_names are the table's, iso_index the lookup over its short
// names, table_file the name its file was found under.
void translate_names(QStringList& listing, EntryKind kind, const QList<EntryKind>& kinds,
                     const QStringList& long_names, const NameIndex& iso_index,
                     const QString& table_file = QStringLiteral("TRANS.TBL"));

// The same, keeping each row's on-disc name beside it.
TranslatedListing translate_listing(QStringList listing, EntryKind kind, const QList<EntryKind>& kinds,
                                    const QStringList& long_names, const NameIndex& iso_index,
                                    const QString& table_file = QStringLiteral("TRANS.TBL"));

// The one rule of which entry of a listing of one kind is the table file's
// own, hidden from the window's lists and left out of a tree, by the rules of the
// table's lookup loop: an entry whose name is the table file's, letter case
// aside, goes only when it was compared with a table entry that it does not
// match (so not when the first entry looked at matches it, and never with an
// empty table), and of several such entries only the last one goes. The
// entries are seen in listing order.
class TableFileEntry {
public:
    TableFileEntry(EntryKind kind, const QList<EntryKind>& kinds, qsizetype table_size, QString table_file);
    // The entry at row, named name, whose lookup in the table found match (-1: none).
    void see(qsizetype row, QStringView name, qsizetype match);
    // The row to drop, or -1.
    qsizetype row() const { return row_; }

private:
    QString table_file_;
    bool empty_table_;
    // The table entry that a name of the listing's kind is compared with first.
    qsizetype looked_at_first_;
    qsizetype row_ = -1;
};

// The same, entry by entry as a listing is read.
class ListingTranslation {
public:
    ListingTranslation(EntryKind kind, const QList<EntryKind>& kinds, const QStringList& long_names,
                       const NameIndex& iso_index, QString table_file = QStringLiteral("TRANS.TBL"));
    // Room for that many names, when their number is known before they come.
    void reserve(qsizetype count);
    // Room for as many names as the table lists of this listing's kind, each
    // about as long as its short name, and among the files for the table file
    // itself, until take() drops it: a directory with a table holds about
    // those, and a large listing grown step by step leaves every smaller
    // step's copy behind in the heap (one entry more than reserved doubles it).
    void reserve_for_table(const QStringList& iso_names, const QList<EntryKind>& kinds);
    // Looked up a few names later, once the name's slot is on its way.
    void append(QString name);
    // The translated listing, the table file's own entry dropped.
    TranslatedListing take();

private:
    struct Pending {
        QString name;
        quint32 hash = 0;
    };
    void start(Pending& pending) const;
    void finish(Pending& pending);

    EntryKind kind_;
    const QStringList& long_names_;
    const NameIndex& iso_index_;
    const qsizetype table_file_size_;
    TableFileEntry table_file_entry_;
    FetchAhead<Pending, 2> pending_;
    TranslatedListing listing_;
};

} // namespace korvel
