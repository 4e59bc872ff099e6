#include "listing.h"

#include <QDirIterator>
#include <algorithm>

namespace korvel {
namespace {

// UTF-16 orders supplementary characters (surrogates, D800-DFFF) below
// E000-FFFF; shifting the two ranges gives code point order.
char16_t code_point_rank(char16_t unit)
{
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

bool code_point_less(const QString& a, const QString& b)
{
    const auto mismatch = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    if (mismatch.second == b.cend())
        return false;
    if (mismatch.first == a.cend())
        return true;
    return code_point_rank(mismatch.first->unicode()) < code_point_rank(mismatch.second->unicode());
}

} // namespace

void sort_names(QStringList& names)
{
    std::sort(names.begin(), names.end(), code_point_less);
}

QStringList list_directory(const QString& dir, EntryKind kind)
{
    const QDir::Filters filters = kind == EntryKind::Directories ? QDir::Dirs | QDir::Drives
                                                                 : QDir::Files | QDir::NoSymLinks;
    QStringList names;
    QDirIterator it(dir, filters);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    sort_names(names);
    return names;
}

} // namespace korvel
