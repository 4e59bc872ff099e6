/*
 * Replaces each listing entry that matches a short name with the long name at the same index, then
 * removes the last entry the loop saw as a table file name.
 */
#include "reference_translate.h"

#include "browse/iso_name.h"

namespace korvel::bench {

void reference_translate_list(QStringList& listing, const QStringList& iso_names, const QStringList& long_names)
{
    qsizetype remembered = -1;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        for (qsizetype j = 0; j < iso_names.size(); ++j) {
            // A zero from names_match is a match, and the first short name in table order wins.
            if (names_match(listing.at(i), iso_names.at(j)) == 0) {
                listing.removeAt(i);
                listing.insert(i, long_names.at(j));
                break;
            }
            if (is_table_file_name(listing.at(i)))
                remembered = i;
        }
    }
    // Removing only after the loop keeps the remembered index valid.
    if (remembered >= 0)
        listing.removeAt(remembered);
}

} // namespace korvel::bench
