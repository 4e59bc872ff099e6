#include "drive_roots.h"

namespace korvel {

QString drive_root(char letter)
{
    return QString(QChar::fromLatin1(letter)) + QStringLiteral(":/");
}

void insert_drive_roots(QStringList& listing, const QStringList& drive_list, const QString& current_dir)
{
    qsizetype position = 0;
    if (!listing.isEmpty() && listing.at(0) == u".")
        position = 1;
    // Tested apart from the first entry: a listing may hold ".." second without "." first.
    if (listing.size() > 1 && listing.at(1) == u"..")
        position = 2;
    QStringList roots;
    for (const QString& root : drive_list) {
        if (!current_dir.contains(root))
            roots.append(root);
    }
    listing.insert(position, roots.size(), QString());
    std::copy(roots.cbegin(), roots.cend(), listing.begin() + position);
}

} // namespace korvel
