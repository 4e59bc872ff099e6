#pragma once

#include "transfer_list.h"

#include <QString>
#include <optional>

namespace korvel {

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

// copy "SOURCE" "DESTINATION", with every "/" turned into "\".
QString copy_command_line(const QString& source, const QString& destination);

} // namespace korvel
