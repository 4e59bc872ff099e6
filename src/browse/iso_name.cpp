/*
 * Reduces ISO 9660 names to a comparison key, then compares, hashes and varies them. Every entry
 * point builds the key in the same three steps: cut at the first ';', drop a dot that is both the
 * name's first dot and its last character, then fold A to Z to lower case. name_key builds the key
 * as a string, while same_key and key_hash fold as they go or into a stack buffer. The hash seed
 * is one process-wide atomic, drawn on first use and replaceable at any time.
 */
#include "iso_name.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>

namespace korvel {
namespace {

char16_t fold(char16_t c)
{
    // Only ASCII capitals change; every other unit passes through, accented Latin-1 letters
    // included.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

QStringView without_version(QStringView name)
{
    const qsizetype semicolon = name.indexOf(u';');
    return semicolon < 0 ? name : name.first(semicolon);
}

// Only the first dot is looked at, so "README." becomes "README" but "A.B." keeps both dots.
QStringView without_lone_final_dot(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
    return (dot >= 0 && dot == name.size() - 1) ? name.first(dot) : name;
}

// Writes name.size() units to out.
void fold_into(QStringView name, QChar* out)
{
    for (const QChar c : name)
        *out++ = QChar(fold(c.unicode()));
}

QString folded(QStringView name)
{
    QString result(name.size(), Qt::Uninitialized);
    fold_into(name, result.data());
    return result;
}

QStringView key_part(QStringView name)
{
    return without_lone_final_dot(without_version(name));
}

// Whether a and b are equal once A to Z are folded in both.
bool equal_folded(QStringView a, QStringView b)
{
    return a.size() == b.size()
        && std::equal(a.cbegin(), a.cend(), b.cbegin(),
                      [](QChar l, QChar r) { return fold(l.unicode()) == fold(r.unicode()); });
}

} // namespace

QString name_key(QStringView name)
{
    return folded(key_part(name));
}

bool same_key(QStringView a, QStringView b)
{
    return equal_folded(key_part(a), key_part(b));
}

namespace {

std::atomic<quint64>& process_seed()
{
    // Initialised once, thread-safely, on the first call of any seed function; relaxed order is
    // enough because the seed publishes no other data.
    static std::atomic<quint64> seed{fresh_key_hash_seed()};
    return seed;
}

} // namespace

quint64 key_hash_seed()
{
    return process_seed().load(std::memory_order_relaxed);
}

void set_key_hash_seed(quint64 seed)
{
    process_seed().store(seed, std::memory_order_relaxed);
}

quint64 fresh_key_hash_seed()
{
    return QRandomGenerator::system()->generate64();
}

quint32 key_hash(QStringView name, quint64 seed)
{
    // The key in a buffer on the stack: lookups must not allocate for every
    // entry of a large listing.
    const QStringView part = key_part(name);
    // Keys of up to 256 units stay on the stack; longer ones make the array allocate.
    QVarLengthArray<QChar, 256> buffer(part.size());
    fold_into(part, buffer.data());
    return static_cast<quint32>(qHash(QStringView(buffer.constData(), buffer.size()), static_cast<size_t>(seed)));
}

int names_match(const QString& a, const QString& b)
{
    const QString left = name_key(a);
    const QString right = name_key(b);
    // The shorter key counts as padded with 0 units, so a prefix sorts first: "ab" against "abc"
    // gives 0 - 'c', that is -99.
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const int l = i < left.size() ? left.at(i).unicode() : 0;
        const int r = i < right.size() ? right.at(i).unicode() : 0;
        if (l != r)
            return l - r;
    }
    return 0;
}

bool is_table_file_name(QStringView name, QStringView table_file)
{
    return equal_folded(name, table_file);
}

QString disk_name_variant(const QString& base, int k)
{
    switch (k) {
    case 0:
        return base;
    case 1:
        return without_version(base).toString();
    case 2:
        return folded(without_version(base));
    case 3:
        return folded(without_lone_final_dot(without_version(base)));
    case 4:
        return without_lone_final_dot(without_version(base)).toString();
    default:
        return folded(base);
    }
}

} // namespace korvel
