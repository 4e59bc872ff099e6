#pragma once

// The transfer list, the clipboard text that carries files from Copy to Paste:
// its marker, how it is written and read back, and which entries it may carry.

#include "browse/entry_kind.h"
#include "browse/file_selection.h"
#include "browse/paths.h"
#include "browse/tree_walk.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>

namespace korvel {

// The first line of every transfer list.
QString transfer_marker();

// Whether the text is a transfer list: only Korvel writes these, always with
// the marker at the very start.
bool holds_transfer_marker(const QString& text);

// A file on its way through the clipboard, its two fields as the list holds them.
struct TransferEntry {
    QString source; // full path of the on-disc file
    QString name;   // the name the window shows for it, under which it is copied
};

// The one rule of what a transfer list carries, for Copy and Paste alike, so
// that Copy never lists what Paste would refuse:
// - neither field holds a control character (below U+0020): TAB and LF end a
//   field, and CR, ESC and the rest belong to no name worth copying;
// - the source is an absolute path whose components are neither empty, "."
//   nor "..", except the one doubled "/" of an entry of a root ("C://NAME",
//   "//NAME"), as Copy writes those;
// - the name stays inside the destination directory: not empty, "." or "..",
//   and without "/" or "\".
// What only the Windows command line cannot carry (a double quote, "%") is
// left to the Windows copier.
bool is_safe_transfer_entry(const TransferEntry& entry, PathStyle style = host_path_style());

// The tree entry a list entry holds, if it holds one that may be pasted. In
// the list a tree entry's name is its path, each long name with "%", "/" and
// the control characters written as "%" and two upper-case hex digits (and
// every character of a long name "." or ".."), joined by "/"; a directory's
// ends in "/", and an entry that was not copied has a TAB and "link",
// "special" or "unreadable" after it. A mapped entry's recorded name follows
// last, after a TAB and "=", escaped as a long name. So every tree entry's
// name holds a "/" or a TAB, which the rule above refuses: a Korvel that knows
// only plain entries stops at a tree entry instead of copying it wrongly. The
// rule of a tree entry:
// - the source as for a plain entry;
// - the name's text holds no control character but those TABs, and every
//   component is neither empty, "." nor ".." and decodes to a long name (a
//   "%" is always followed by two hex digits);
// - a file has at least two components (the copied directory, then the file).
// The long names decoded may be anything, "." and ".." included: the paste
// maps each to a name the destination can hold, which never leaves it.
//
// Bytes that are no UTF-8 (name_from_bytes) cannot cross the clipboard as
// text: in a long name or recorded name each is written "%%" and its two hex
// digits, and a source holding one is written "%" and then the source with
// "%" and those bytes so escaped. The reader gives such a source back as it
// was; that form is no absolute path, so a Korvel that does not know it
// refuses the entry.
std::optional<TreeEntry> tree_entry(const TransferEntry& entry, PathStyle style = host_path_style());

// Writes the marker line, then "SOURCE<TAB>NAME<LF>" per entry, in order, as
// the entries come: a large selection never holds every path a second time.
// Entries that break the rule above are left out.
class TransferListWriter {
public:
    explicit TransferListWriter(PathStyle style = host_path_style());
    void add(const TransferEntry& entry);
    // A tree entry in the form tree_entry() reads back; one it would not read
    // back is left out.
    void add(const TreeEntry& entry);
    // The list; nothing when no entry was listed.
    std::optional<QString> take();

private:
    void append(const TransferEntry& entry);

    QString text_;
    PathStyle style_;
    bool listed_ = false;
};

// The transfer list of a selection's files, built as Copy builds it, on any
// thread; nothing when no file was listed or a stop was asked for.
std::optional<QString> transfer_list_of(const FileSelection& files, const std::stop_token& stop = {});

// Reads the entries of a transfer list one after the other, from just after
// the marker; a text that does not start with the marker has no entries. The
// walk never reads past the end of the text.
class TransferListReader {
public:
    explicit TransferListReader(QString text);

    // The next entry, or nothing when no TAB follows or the entry's name is not
    // ended by its LF: a text that breaks off must not create a file under a cut name.
    std::optional<TransferEntry> next();
    bool at_end() const;

private:
    QString text_;
    qsizetype position_;
};

} // namespace korvel
