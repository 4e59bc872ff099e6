#pragma once
// The on-disc names behind a list's rows, row by row in one buffer, so that
// a listing of a hundred thousand entries keeps its names for little more
// than their bytes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korvel {

// Each name is held exactly as given, and comes back as an equal string.
class NameColumn {
public:
    NameColumn() = default;
    explicit NameColumn(const QStringList& names);
    // Room for count names of bytes UTF-8 bytes in all.
    void reserve(qsizetype count, qsizetype bytes = 0);
    void append(QStringView name);
    qsizetype size() const { return ends_.size(); }
    // The name of a row; null for no row.
    QString at(qsizetype row) const;
    // Every row's name, in order.
    QStringList to_list() const;
    // The first row of that name, or -1.
    qsizetype index_of(QStringView name) const;
    void remove_at(qsizetype row);
    // Those names, in their order, as the rows from row on.
    void insert(qsizetype row, const QStringList& names);
    // Gives back the room that growing left unused.
    void squeeze();

private:
    QByteArrayView bytes_of(qsizetype row) const;
    void append_bytes(QByteArrayView bytes);

    // The names one after another, each in UTF-8; one that UTF-8 cannot hold
    // (a lone surrogate, which Windows allows in a name) as its UTF-16 units
    // after a 0xFF byte, which never starts UTF-8.
    QByteArray bytes_;
    // Where each row's name ends in bytes_; it starts where the row before
    // ends. A QList, as it grows in place where a vector would copy.
    QList<qsizetype> ends_;
};

} // namespace korvel
