/*
 * Builds drive-letter roots and inserts them into a root listing's two columns at the same place,
 * so that each row's shown name and its name on disc stay aligned.
 */
#include "drive_roots.h"

namespace korvel {

QString drive_root(char letter)
{
    return QString(QChar::fromLatin1(letter)) + QStringLiteral(":/");
}

void insert_drive_roots(TranslatedListing& listing, const QStringList& drive_list, const QString& current_dir)
{
    qsizetype position = 0;
    if (listing.on_disc.at(0) == u".")
        position = 1;
    // Tested apart from the first entry: a listing may hold ".." second without "." first.
    if (listing.on_disc.at(1) == u"..")
        position = 2;
    QStringList roots;
    for (const QString& root : drive_list) {
        // A root whose text occurs anywhere in current_dir is left out: "C:/" is dropped for
        // "C:/Games".
        if (!current_dir.contains(root))
            roots.append(root);
    }
    listing.shown.insert(position, roots.size(), QString());
    std::copy(roots.cbegin(), roots.cend(), listing.shown.begin() + position);
    listing.on_disc.insert(position, roots);
}

} // namespace korvel
