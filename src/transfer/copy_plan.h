#pragma once

// A copy job's items, held compactly: the part of each path before its last
// "/" (the directory the source lies in, the one the copy goes into, the
// directory part of its name) is held once for all the items that share it,
// and the last components in one buffer, a byte a character where every
// character of an item's components is below U+0100 (as good as every name),
// so that a plan of a million entries costs some tens of bytes an entry
// instead of three full paths each.
//
// Threads: built by one thread, then only read, by any one thread at a time.

#include "browse/entry_kind.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace korvel {

class TreeDestination;

// Where an item came from: a plain file entry of a transfer list, the copied
// directory of a tree, or an entry below it.
enum class ItemOrigin : quint8 { file_entry, tree_root, tree_entry };

// One entry of a job: a file to copy, a directory to create or enter, or an
// entry of a tree that is only reported.
struct CopyItem {
    QString source;      // full path of the file or directory to copy
    QString destination; // full path of the file to create, which must not exist
    QString name;        // its long name (its path in a tree), for the progress and the messages
    // False for an entry the transfer list may not carry: the job stops there.
    bool allowed = true;
    EntryKind kind = EntryKind::file;
    // The destination's path below the pasted-into directory, when the name
    // had to change there; empty when it did not.
    QString renamed_to = {};
    ItemOrigin origin = ItemOrigin::file_entry;
};

class CopyPlan {
public:
    CopyPlan() = default;
    // Not explicit: a list of items written out one by one is a plan.
    CopyPlan(const QList<CopyItem>& items);
    CopyPlan(std::initializer_list<CopyItem> items) : CopyPlan(QList<CopyItem>(items)) {}

    void append(const CopyItem& item);
    qsizetype size() const { return qsizetype(records_.size()); }
    bool isEmpty() const { return records_.empty(); }
    // The item as it was appended, its paths put together again.
    CopyItem at(qsizetype i) const;
    EntryKind kind(qsizetype i) const { return EntryKind(records_.at(std::size_t(i)).kind); }
    bool allowed(qsizetype i) const { return records_.at(std::size_t(i)).allowed != 0; }
    bool renamed(qsizetype i) const { return renamed_to_.contains(i); }
    // The names the items' destinations were given, where the plan keeps
    // them, so that a copy kept beside another takes none of them; the job
    // running the plan uses them on its thread.
    void keep_names(std::shared_ptr<TreeDestination> names) { names_ = std::move(names); }
    const std::shared_ptr<TreeDestination>& names() const { return names_; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CopyItem;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = CopyItem;

        const_iterator() = default;
        const_iterator(const CopyPlan* plan, qsizetype at) : plan_(plan), at_(at) {}
        CopyItem operator*() const { return plan_->at(at_); }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const CopyPlan* plan_ = nullptr;
        qsizetype at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    // A path cut after its last "/": the directory part by number, the last
    // component in the buffer.
    struct Cut {
        quint32 head = 0;
        quint32 length = 0;
    };
    // 32 bytes, so that a deque's block holds 16 of them with nothing
    // left over: the offset of the item's last components in its buffer and
    // its flags share one word (48 bits of offset are 256 TiB of names).
    struct Record {
        quint64 tails : 48 = 0;
        quint64 kind : 4 = quint64(EntryKind::file);
        quint64 origin : 2 = quint64(ItemOrigin::file_entry);
        quint64 allowed : 1 = 1;
        // Which last components are the one before them, held once.
        quint64 destination_is_source : 1 = 0;
        quint64 name_is_destination : 1 = 0;
        // Its components in wide_tails_, rather than a byte a character in tails_.
        quint64 wide : 1 = 0;
        Cut source;
        Cut destination;
        Cut name;
    };
    static_assert(quint64(EntryKind::unreadable) < 16 && quint64(ItemOrigin::tree_entry) < 4);
    static_assert(sizeof(Record) == 32);
    struct Split {
        Cut cut;
        QStringView tail;
    };

    Split split(const QString& path, quint32& last_head);
    quint32 head_number(QStringView head, quint32& last_head);
    // Appends the component to the item's buffer, and gives its length there.
    quint32 add_tail(QStringView tail, bool wide);
    QString joined(const Cut& cut, qint64 tail, bool wide) const;

    QStringList heads_{QString()};
    QHash<QString, quint32> head_numbers_{{QString(), 0}};
    // The head each of the three paths had last, looked at before the hash:
    // a tree's items come directory by directory.
    quint32 last_source_head_ = 0;
    quint32 last_destination_head_ = 0;
    quint32 last_name_head_ = 0;
    QByteArray tails_;
    QString wide_tails_;
    // In blocks, not one array: a plan that grows to millions is never
    // copied whole into a larger one, which would hold both for a moment.
    std::deque<Record> records_;
    // Few items are renamed: their new paths by item.
    QHash<qsizetype, QString> renamed_to_;
    std::shared_ptr<TreeDestination> names_;
};

} // namespace korvel

// A plan's records grow by moving their bytes.
Q_DECLARE_TYPEINFO(korvel::CopyItem, Q_RELOCATABLE_TYPE);
