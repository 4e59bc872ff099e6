/*
 * Stores a column of names as one byte buffer plus a list of end offsets. encoded turns each name
 * into UTF-8, or into a 0xFF mark followed by raw UTF-16 units when the string is not valid
 * UTF-16, and decoded reverses that on every read. A row is read by slicing between consecutive
 * ends, and each edit keeps ends_ ascending and in step with bytes_. Lookups compare encoded
 * bytes, so they match exactly.
 */
#include "name_column.h"

#include "utf8_name.h"

#include <cstring>

namespace korvel {
namespace {

constexpr char utf16_mark = char(0xFF);

QByteArray encoded(QStringView name)
{
    if (name.isValidUtf16())
        return name.toUtf8();
    // Example: a three-unit name holding a lone surrogate takes 1 + 3 * 2 = 7 bytes, copied in
    // host byte order.
    QByteArray bytes(1 + name.size() * qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    bytes[0] = utf16_mark;
    std::memcpy(bytes.data() + 1, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    return bytes;
}

QString decoded(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.front() != utf16_mark) {
        return name_from_utf8(bytes);
    }
    // The unit count is the bytes after the mark divided by two, so 7 bytes give 3 units.
    QString name((bytes.size() - 1) / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(name.data(), bytes.data() + 1, size_t(name.size()) * sizeof(char16_t));
    return name;
}

} // namespace

NameColumn::NameColumn(const QStringList& names)
{
    reserve(names.size());
    for (const QString& name : names)
        append(name);
}

void NameColumn::reserve(qsizetype count, qsizetype bytes)
{
    ends_.reserve(count);
    bytes_.reserve(bytes);
}

void NameColumn::append_bytes(QByteArrayView bytes)
{
    bytes_.append(bytes);
    ends_.append(bytes_.size());
}

void NameColumn::append(QStringView name)
{
    append_bytes(encoded(name));
}

QByteArrayView NameColumn::bytes_of(qsizetype row) const
{
    // Row 0 starts at 0 and any other row at the end of the one before, so the row must be in
    // range here, unlike in at().
    const qsizetype start = row == 0 ? 0 : ends_.at(row - 1);
    return QByteArrayView(bytes_.constData() + start, ends_.at(row) - start);
}

QString NameColumn::at(qsizetype row) const
{
    if (row < 0 || row >= size())
        return QString();
    return decoded(bytes_of(row));
}

QStringList NameColumn::to_list() const
{
    QStringList names;
    names.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        names.append(decoded(bytes_of(row)));
    return names;
}

qsizetype NameColumn::index_of(QStringView name) const
{
    const QByteArray wanted = encoded(name);
    for (qsizetype row = 0; row < size(); ++row) {
        if (bytes_of(row) == QByteArrayView(wanted))
            return row;
    }
    return -1;
}

void NameColumn::remove_at(qsizetype row)
{
    const QByteArrayView removed = bytes_of(row);
    // Every later end moves back by the removed length. Example: ends 3, 7, 12 with row 1 removed
    // become 3, 8.
    const qsizetype start = removed.data() - bytes_.constData();
    const qsizetype length = removed.size();
    bytes_.remove(start, length);
    ends_.removeAt(row);
    for (auto end = ends_.begin() + row; end != ends_.end(); ++end)
        *end -= length;
}

void NameColumn::insert(qsizetype row, const QStringList& names)
{
    // The column is rebuilt rather than shifted in place. Existing rows are copied as bytes, not
    // encoded again.
    NameColumn inserted;
    inserted.reserve(size() + names.size());
    for (qsizetype i = 0; i < row; ++i)
        inserted.append_bytes(bytes_of(i));
    for (const QString& name : names)
        inserted.append(name);
    for (qsizetype i = row; i < size(); ++i)
        inserted.append_bytes(bytes_of(i));
    *this = std::move(inserted);
}

void NameColumn::squeeze()
{
    bytes_.squeeze();
    ends_.squeeze();
}

} // namespace korvel
