#pragma once

// The transfer list, the clipboard text that carries files from Copy to Paste:
// its marker, how it is written and read back, and which entries may be copied.

#include <QList>
#include <QString>
#include <optional>

namespace korvel {

// The first line of every transfer list; Paste looks for these 7 characters.
QString transfer_marker();

bool holds_transfer_marker(const QString& text);

// A file on its way through the clipboard.
struct TransferEntry {
    QString source; // full path of the on-disc file
    QString name;   // the name the window shows for it, under which it is copied
};

// Whether an entry can be written into a transfer list: a TAB or LF in either
// field would be read back as the end of a field.
bool fits_transfer_list(const TransferEntry& entry);

// Writes the marker line, then "SOURCE<TAB>NAME<LF>" per entry, in order, as
// the entries come: a large selection never holds every path a second time.
// Entries that do not fit are left out.
class TransferListWriter {
public:
    TransferListWriter();
    void add(const TransferEntry& entry);
    // The list; nothing when no entry fitted.
    std::optional<QString> take();

private:
    QString text_;
    bool listed_ = false;
};

// Reads the entries of a transfer list one after the other. The walk starts
// right after the marker's length, wherever the marker stood, and never reads
// past the end of the text.
class TransferListReader {
public:
    explicit TransferListReader(QString text);

    // The next entry, or nothing when no TAB follows or the entry's name is not
    // ended by its LF: a text that breaks off must not create a file under a cut name.
    std::optional<TransferEntry> next();
    bool at_end() const;
    // The progress dialog's total: every TAB of the text, before the walk's start too.
    qsizetype tab_count() const;

private:
    QString text_;
    qsizetype position_;
};

// Whether an entry from the clipboard may be run: no double quote or control
// character in source or name, and a name that stays inside the destination
// directory (no "/" or "\", not "..").
bool is_safe_transfer_entry(const TransferEntry& entry);

} // namespace korvel
