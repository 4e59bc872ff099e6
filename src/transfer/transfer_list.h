#pragma once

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

} // namespace korvel
